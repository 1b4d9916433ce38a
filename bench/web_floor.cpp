// The least a page of this kind can do for its first picture, beside Tarn's page:
// an emscripten module of the same build that, once loaded, fills a 640 x 480
// frame through a 16-colour palette and puts it on a canvas, once. Its folder is
// what a visitor would download for it.
#include <emscripten.h>

#include <cstdint>

namespace {
uint8_t Raster[480][640];
uint32_t Frame[480][640];
}  // namespace

EM_JS(void, PutFrame, (const uint32_t* Pixels), {
  const canvas = document.getElementById("floor");
  const image =
      new ImageData(new Uint8ClampedArray(HEAPU8.buffer, Pixels, 640 * 480 * 4), 640, 480);
  canvas.getContext("2d").putImageData(image, 0, 0);
  window.floorPictureAt = performance.now();
});

int main() {
  static const uint32_t Palette[16] = {0xFF000000, 0xFFAA0000, 0xFF00AA00, 0xFFAAAA00,
                                       0xFF0000AA, 0xFFAA00AA, 0xFF0055AA, 0xFFAAAAAA,
                                       0xFF555555, 0xFFFF5555, 0xFF55FF55, 0xFFFFFF55,
                                       0xFF5555FF, 0xFFFF55FF, 0xFF55FFFF, 0xFFFFFFFF};
  for (int Y = 0; Y < 480; ++Y)
    for (int X = 0; X < 640; ++X) Raster[Y][X] = uint8_t(Y < 460 ? 3 : 15);
  for (int Y = 0; Y < 480; ++Y)
    for (int X = 0; X < 640; ++X) Frame[Y][X] = Palette[Raster[Y][X]];
  PutFrame(&Frame[0][0]);
}
