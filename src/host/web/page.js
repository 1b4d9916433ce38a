// Tarn's page: the desktop drawn in the canvas, its console beside it, its data
// files in the page's memory. The desktop itself is the wasm module (tarn.js,
// made by createTarn); this script gives it the canvas, the pointer and the
// panel, and keeps the files across a start again. window.tarn is its one object:
//
//   tarn.state                  "starting", "running" or "ended"
//   tarn.restart()              start-up afresh on the files as they stand
//   tarn.startOn(files)         start-up afresh on these [{name, bytes}], or on
//                               the shipped data (null)
//   tarn.shippedFiles()         a promise of the shipped data, [{name, bytes}]
//   tarn.codePage()             the 256 characters of the PC code page
//   tarn.writeFile(name, bytes) a data file written whole (Uint8Array or a string
//                               of bytes), seen by the next pass; "fonts/x.fnt" too
//   tarn.readFile(name), tarn.removeFile(name), tarn.listFiles()
//                               the files of the data folder as they stand
//   tarn.picture()              the raster through the palette, as ImageData
//   tarn.shownPicture()         the picture on the page (the arrow, the report over it)
//   tarn.pictureBox()           where it stands on the page, in CSS pixels
//   tarn.scaling                "sharp" or "fill", as the picture is drawn now;
//                               set it to choose, null for the default
//   tarn.consoleBytes(), tarn.consoleText(), tarn.placeLines()
//                               what standard output would hold (its exact
//                               bytes, or as a string of one character a byte),
//                               and the lines that say where a fault lies
//   tarn.toggleFullscreen()
//   tarn.shownWords()           what the desktop shows, in words: each window's
//                               file and the lines drawn into it (desktop_words.js)
//   tarn.events                 "started", "console", "words", "ended" and "fitted"
//                               (the picture drawn anew at a size) events
//
// An ES module: it sets window.tarn and exports the same object, and startPage(),
// which the page's entry calls once (workshop_page.js on the site, one_file.js on
// the one-file page). Nothing else of it is global.
import { joinDesktopWords } from "./desktop_words.js";
import { showChoices } from "./page_choices.js";

const Width = 640, Height = 480;

export const tarn = (() => {
  // The canvas covers the stage at one canvas pixel a device pixel; the picture
  // as the desktop presents it is kept at 640 x 480 in a canvas of its own, and
  // drawn on the stage in whole blocks.
  const canvas = document.querySelector("#stage canvas");
  const stage = document.getElementById("stage");
  const consoleView = document.getElementById("console");
  const placeView = document.getElementById("place");
  const againButton = document.getElementById("again");
  const fullscreenButton = document.getElementById("fullscreen");
  // Desynchronized: Chromium hands each picture to the display as it is drawn, not
  // through the page's own compositing, which a drag's every move would otherwise cost.
  const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  const shown = document.createElement("canvas");
  shown.width = Width;
  shown.height = Height;
  const shownContext = shown.getContext("2d", { alpha: false });
  const events = new EventTarget();

  // All the page holds of the desktop, in one place.
  const page = {
    desktop: null,        // the module of this run
    state: "starting",
    consoleBytes: new Uint8Array(0),
    consoleCR: false,     // the console's last byte was a CR: an LF next ends the same line
    placeLines: [],
    words: [],            // the desktop's own record of what it shows, in words
    codePage: null,       // the Unicode character of each console byte
    image: null,          // an ImageData over the module's picture
    firstPictureAt: null,
    // Where the picture stands on the canvas, in canvas (device) pixels, and how
    // many a raster pixel takes: a whole number in Sharp unless the stage is too small.
    box: { x: 0, y: 0, width: Width, height: Height, factor: 1 },
    scaling: null,        // "sharp", "fill", or null: the default (see fit)
    filled: false,        // the picture as drawn now: true in Fill
    deviceRoom: null,     // the stage's content box in device pixels, as the browser lays it
  };

  // ---- Runs of the desktop ----

  // A fresh module each run, so that every part of the desktop starts as a new
  // process would, on the shipped data or on the files given (from listFiles).
  function start(files) {
    if (page.desktop) page.desktop._WebLeave();
    page.desktop = null;
    page.image = null;
    setState("starting");
    page.consoleBytes = new Uint8Array(0);
    page.placeLines = [];
    page.consoleCR = false;
    consoleView.replaceChildren();
    showPlace();
    const module = {
      tarnOpenCanvas: () => true,
      tarnPresent: (pixels, left, top, columns, rows) => present(module, pixels, left, top, columns, rows),
      tarnConsole: bytes => { if (page.desktop === module) writeConsole(bytes); },
      tarnDiagnostic: line => { if (page.desktop === module) writePlace(line); },
      tarnEnded: () => { if (page.desktop === module) setState("ended"); },
      tarnWords: json => {
        if (page.desktop !== module) return;
        page.words = JSON.parse(json);
        events.dispatchEvent(new Event("words"));
      },
      print: line => console.log(line),
      printErr: line => console.warn(line),
    };
    return createTarn(module).then(() => {
      if (files) {
        module._WebRemoveAllFiles();
        for (const file of files) writeInto(module, file.name, file.bytes);
      } else if (module._WebWriteShippedFiles()) {
        throw new Error("the shipped data could not be written");
      }
      const table = module.HEAPU16.subarray(module._WebCodePage() / 2, module._WebCodePage() / 2 + 256);
      page.codePage = Array.from(table, code => String.fromCharCode(code));
      page.desktop = module;
      setState("running");
      module._WebStart();
      events.dispatchEvent(new Event("started"));
    }).catch(error => {
      // No desktop at all (a browser without WebAssembly, a folder page opened
      // from file://): said where the console would be.
      consoleView.textContent = `The desktop could not be loaded: ${error}`;
      throw error;
    });
  }

  function restart() { return start(listFiles()); }

  function setState(now) {
    page.state = now;
    againButton.hidden = now !== "ended";
    if (now === "ended") events.dispatchEvent(new Event("ended"));
  }

  // ---- The picture ----

  // Only the box that changed; the module's picture is already in the canvas's
  // byte order.
  function present(module, pixels, left, top, columns, rows) {
    if (page.desktop !== null && page.desktop !== module) return;
    const heap = module.HEAPU8;
    if (!page.image || page.image.data.buffer !== heap.buffer || page.image.pixels !== pixels) {
      page.image = new ImageData(new Uint8ClampedArray(heap.buffer, pixels, Width * Height * 4), Width, Height);
      page.image.pixels = pixels;
    }
    shownContext.putImageData(page.image, 0, 0, left, top, columns, rows);
    drawBox(left, top, columns, rows);
    if (page.firstPictureAt === null) page.firstPictureAt = performance.now();
  }

  // At a factor that is no whole number the raster pixels are not whole blocks: the
  // device pixels the box reaches are drawn again from the whole picture, as the
  // first draw put them, so that every device pixel shows the raster pixel nearest it.
  function drawBox(left, top, columns, rows) {
    const { x, y, width, height, factor } = page.box;
    if (Number.isInteger(factor)) {
      context.drawImage(shown, left, top, columns, rows,
        x + left * factor, y + top * factor, columns * factor, rows * factor);
      return;
    }
    const fromX = Math.floor(left * width / Width), toX = Math.ceil((left + columns) * width / Width);
    const fromY = Math.floor(top * height / Height), toY = Math.ceil((top + rows) * height / Height);
    context.save();
    context.beginPath();
    context.rect(x + fromX, y + fromY, toX - fromX, toY - fromY);
    context.clip();
    context.drawImage(shown, x, y, width, height);
    context.restore();
  }

  function picture() {
    const out = new ImageData(Width, Height);
    if (!page.desktop) return out;
    const heap = page.desktop.HEAPU8, raster = page.desktop._WebRaster(), palette = page.desktop._WebPalette();
    const widen = v => (v << 2) | (v >> 4);
    for (let i = 0; i < Width * Height; i++) {
      const entry = palette + 3 * (heap[raster + i] & 15);
      out.data.set([widen(heap[entry]), widen(heap[entry + 1]), widen(heap[entry + 2]), 255], 4 * i);
    }
    return out;
  }

  // Sharp: the largest whole number of device pixels a raster pixel can take on
  // the stage, the picture centred on whole device pixels, so that every raster
  // pixel is the same block at any devicePixelRatio (1, 1.25, 1.5, 2 ...). Fill:
  // as large as the stage allows, each device pixel the raster pixel nearest it.
  // A stage smaller than the raster shows it so in either. Unless one is chosen,
  // Fill is taken where Sharp would leave the picture under 60 % of the stage's
  // width (a phone), Sharp elsewhere.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const width = page.deviceRoom ? page.deviceRoom[0] : Math.round(room.width * ratio);
    const height = page.deviceRoom ? page.deviceRoom[1] : Math.round(room.height * ratio);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;  // clears it, black
      canvas.height = height;
    }
    const scale = Math.min(width / Width, height / Height), factor = Math.floor(scale);
    page.filled = page.scaling === "fill" || (page.scaling === null && Width * factor < 0.6 * width);
    let w = Width * factor, h = Height * factor;
    if (page.filled || factor < 1) {
      w = Math.max(1, Math.min(width, Math.round(Width * scale)));
      h = Math.max(1, Math.min(height, Math.round(Height * scale)));
    }
    page.box = { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h,
      factor: w === Width * factor && h === Height * factor ? factor : w / Width };
    context.imageSmoothingEnabled = false;
    context.fillStyle = "#000";
    context.fillRect(0, 0, width, height);
    drawBox(0, 0, Width, Height);
    events.dispatchEvent(new Event("fitted"));
  }

  // The picture's place on the page, in CSS pixels.
  function pictureBox() {
    const ratio = canvas.width / canvas.getBoundingClientRect().width || 1;
    const at = canvas.getBoundingClientRect();
    return { left: at.left + page.box.x / ratio, top: at.top + page.box.y / ratio,
      width: page.box.width / ratio, height: page.box.height / ratio, factor: page.box.factor };
  }

  const watchRoom = new ResizeObserver(entries => {
    const size = entries[0].devicePixelContentBoxSize;
    page.deviceRoom = size ? [size[0].inlineSize, size[0].blockSize] : null;
    fit();
  });
  // The observer is told of a new size and of a new devicePixelRatio (a zoom) alike;
  // a browser that cannot tell device pixels is asked again on every resize.
  try {
    watchRoom.observe(stage, { box: "device-pixel-content-box" });
  } catch {
    watchRoom.observe(stage);
    window.addEventListener("resize", fit);
  }

  // ---- Full screen ----

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }
  fullscreenButton.addEventListener("click", toggleFullscreen);
  document.addEventListener("fullscreenchange", () => {
    fit();
    canvas.focus({ preventScroll: true });
  });
  canvas.addEventListener("keydown", event => {
    if (event.key === "Enter" && event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    }
  });

  // ---- The pointer ----

  // The pointer's place on the raster (outside it while a drag goes on past the
  // canvas), from its place on the page.
  function send(event, buttons) {
    if (!page.desktop || page.state !== "running") return;
    const at = pictureBox();
    const x = Math.floor((event.clientX - at.left) * Width / at.width);
    const y = Math.floor((event.clientY - at.top) * Height / at.height);
    page.desktop._WebPointer(x, y, buttons & 7);
  }
  // A button pressed on the canvas keeps its pointer there until it is let go,
  // wherever on the page (or beyond) it goes meanwhile. A finger is a left button
  // held: first the pointer goes where it touched, then the button goes down.
  canvas.addEventListener("pointerdown", event => {
    if (!event.isPrimary) return;
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    if (event.pointerType === "touch") send(event, 0);
    send(event, event.buttons);
  });
  for (const name of ["pointermove", "pointerup", "pointercancel"]) {
    canvas.addEventListener(name, event => {
      if (event.isPrimary) send(event, name === "pointercancel" ? 0 : event.buttons);
    });
  }
  canvas.addEventListener("contextmenu", event => event.preventDefault());
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden && page.desktop && page.state === "running") page.desktop._WebWake();
  });

  // ---- The console ----

  // Each write goes onto the panel as a text node of its own after what is there,
  // so that a screen reader says only the new text of the log, never all of it again.
  function writeConsole(bytes) {
    const joined = new Uint8Array(page.consoleBytes.length + bytes.length);
    joined.set(page.consoleBytes);
    joined.set(bytes, page.consoleBytes.length);
    page.consoleBytes = joined;
    const text = consoleLines(bytes);
    if (text) consoleView.append(text);
    events.dispatchEvent(new Event("console"));
  }

  function writePlace(line) {
    page.placeLines.push(line);
    showPlace();
  }

  // As a PC's text screen reads: CR LF, a lone CR or a lone LF each start a line;
  // every other byte is its character of the PC code page. A CR LF may come in two
  // writes.
  function consoleLines(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i++) {
      const byte = bytes[i], afterCR = i === 0 ? page.consoleCR : bytes[i - 1] === 13;
      if (byte === 10 && afterCR) continue;
      if (byte === 13 || byte === 10) text += "\n";
      else text += page.codePage ? page.codePage[byte] : String.fromCharCode(byte);
    }
    if (bytes.length) page.consoleCR = bytes[bytes.length - 1] === 13;
    return text;
  }

  function showPlace() { placeView.textContent = page.placeLines.join("\n"); }

  // ---- The data files ----
  // Names are relative to the data folder, "/" (or "\\") between folders, one
  // character a byte; so are the files' bytes when given as a string.

  // A string of bytes as bytes; a character beyond 255 is no byte, and is refused.
  function bytesOf(text) {
    return Uint8Array.from(text, c => {
      if (c.charCodeAt(0) > 255) throw new Error(`${JSON.stringify(c)} is no byte`);
      return c.charCodeAt(0);
    });
  }
  const textOf = bytes => String.fromCharCode(...bytes);

  // A name's bytes. Only printable ASCII (space to ~) is one and the same byte on the
  // page, in the data folder on Linux and in a content file: any other character
  // would have to become a byte it is not, and another file's name with it ("ũnfo"
  // would be "info"), so such a name is refused, never changed. No part of it may be
  // empty, "." or "..": every name is of a file inside the data folder.
  function nameBytes(name) {
    const parts = String(name).replace(/\\/g, "/").split("/");
    for (const part of parts) {
      if (part === "" || part === "." || part === "..")
        throw new Error(`${JSON.stringify(name)} is no name of a file inside the data folder`);
      for (const c of part) {
        if (c < " " || c > "~") {
          const code = `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, "0")}`;
          throw new Error(`${JSON.stringify(name)}: a data file's name is of printable ASCII characters only, and ${code} is not one`);
        }
      }
    }
    return Uint8Array.from(parts.join("/"), c => c.charCodeAt(0));
  }

  // Bytes handed to the module: copied into its memory, NUL after them, for the call.
  function withBytes(module, bytes, call) {
    const at = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    module.HEAPU8[at + bytes.length] = 0;
    try {
      return call(at);
    } finally {
      module._free(at);
    }
  }

  const withName = (module, name, call) => withBytes(module, nameBytes(name), call);

  function writeInto(module, name, bytes) {
    if (typeof bytes === "string") bytes = bytesOf(bytes);
    const failed = withName(module, name, at => withBytes(module, bytes, data =>
      module._WebWriteFile(at, data, bytes.length)));
    if (failed) throw new Error(`${name} could not be written (error ${failed})`);
  }

  function readFrom(module, name) {
    return withName(module, name, at => {
      const size = module._malloc(4);
      const data = module._WebReadFile(at, size);
      const count = module.HEAP32[size >> 2];
      module._free(size);
      if (count < 0) throw new Error(`${name} could not be read`);
      return module.HEAPU8.slice(data, data + count);
    });
  }

  function writeFile(name, bytes) { writeInto(page.desktop, name, bytes); }

  function readFile(name) { return readFrom(page.desktop, name); }

  function removeFile(name) {
    const failed = withName(page.desktop, name, at => page.desktop._WebRemoveFile(at));
    if (failed) throw new Error(`${name} could not be removed (error ${failed})`);
  }

  // Every file of the data folder, "fonts/mssans.fnt" and so on, with its bytes.
  function listFiles(module = page.desktop) {
    const heap = module.HEAPU8, at = module._WebListFiles();
    const names = textOf(heap.subarray(at, heap.indexOf(0, at))).split("\n").filter(Boolean);
    return names.map(name => ({ name, bytes: readFrom(module, name) }));
  }

  // The shipped data as a module of its own writes it, the desktop's files untouched.
  function shippedFiles() {
    const module = { tarnOpenCanvas: () => false, print: () => {}, printErr: () => {} };
    return createTarn(module).then(() => {
      if (module._WebWriteShippedFiles()) throw new Error("the shipped data could not be written");
      return listFiles(module);
    });
  }

  // The one "Start again" of the page, shown while the desktop has ended (Esc, a
  // fault): the files as they stand, the keyboard back on the desktop.
  againButton.addEventListener("click", () => {
    restart().then(() => canvas.focus({ preventScroll: true }));
  });

  fit();

  return {
    get state() { return page.state; },
    get firstPictureAt() { return page.firstPictureAt; },
    events,
    restart,
    startOn: start,
    shippedFiles,
    codePage: () => page.codePage,
    writeFile,
    readFile,
    removeFile,
    listFiles,
    picture,
    shownPicture: () => shownContext.getImageData(0, 0, Width, Height),
    pictureBox,
    get scaling() { return page.filled ? "fill" : "sharp"; },
    set scaling(how) {
      if (how !== null && how !== "sharp" && how !== "fill") throw new Error(`${how}: neither "sharp" nor "fill"`);
      page.scaling = how;
      fit();
    },
    consoleBytes: () => page.consoleBytes.slice(),
    consoleText: () => textOf(page.consoleBytes),
    placeLines: () => page.placeLines.slice(),
    shownWords: () => structuredClone(page.words),
    toggleFullscreen,
    timedPasses: count => page.desktop._WebTimedPasses(count),
  };
})();
window.tarn = tarn;
joinDesktopWords(tarn, document.getElementById("stage"));

// The first run: on the files firstFolder() gives (a promise of [{name, bytes}]), or
// on the shipped data when it gives none or fails.
export function startPage(firstFolder = async () => null) {
  showChoices(tarn);
  return Promise.resolve().then(firstFolder).catch(() => null).then(files => tarn.startOn(files));
}
