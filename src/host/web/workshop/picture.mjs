// The picture as a PNG: the 640 x 480 raster of colour indices through the palette's
// 6-bit components, widened to 8 bits as the desktop's hosts widen them. The browser
// encodes the PNG (a canvas's own encoder).

export const Width = 640, Height = 480;

// A 6-bit component as 8 bits: its top bits repeated below it, so 63 is 255.
export const widenComponent = v => (((v & 255) << 2) | ((v & 255) >> 4)) & 255;

// The raster's pixels in RGBA: indices is Width x Height colour indices, palette 48
// components, red, green and blue of colour 0 to 15. {width, height, data}.
export function rasterPixels(indices, palette) {
  const colours = new Uint8Array(64);
  for (let k = 0; k < 16; k++)
    for (let c = 0; c < 3; c++) colours[4 * k + c] = widenComponent(palette[3 * k + c]);
  const data = new Uint8ClampedArray(Width * Height * 4);
  for (let i = 0; i < Width * Height; i++) {
    const k = 4 * (indices[i] & 15);
    data[4 * i] = colours[k], data[4 * i + 1] = colours[k + 1], data[4 * i + 2] = colours[k + 2], data[4 * i + 3] = 255;
  }
  return { width: Width, height: Height, data };
}

// The PNG of a picture ({width, height, data} or an ImageData), as a Blob.
export function pngOf(picture, doc = globalThis.document) {
  const image = picture instanceof ImageData ? picture : new ImageData(picture.data, picture.width, picture.height);
  if (typeof OffscreenCanvas !== "undefined") {
    const canvas = new OffscreenCanvas(image.width, image.height);
    canvas.getContext("2d").putImageData(image, 0, 0);
    return canvas.convertToBlob({ type: "image/png" });
  }
  const canvas = doc.createElement("canvas");
  canvas.width = image.width, canvas.height = image.height;
  canvas.getContext("2d").putImageData(image, 0, 0);
  return new Promise((resolve, reject) =>
    canvas.toBlob(blob => (blob ? resolve(blob) : reject(new Error("the browser made no PNG"))), "image/png"));
}
