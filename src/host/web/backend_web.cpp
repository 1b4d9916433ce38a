// The web backend: the raster in a <canvas> on a page, the page's pointer and keys
// standing in for the PC mouse and keyboard, the console a panel beside the
// canvas. Between passes the browser has control: the page's events and timers
// call a pass when one is due (backend_web_loop.cpp). This file opens and closes
// the display, writes the console and gives the pointer and the clock; the
// picture, the keys and the loop have files of their own.
//
// The page (page.js) gives the module these hooks: tarnOpenCanvas() (true when the
// canvas is there to draw on), tarnPresent(Pixels, Left, Top, Columns, Rows),
// tarnConsole(Bytes), tarnDiagnostic(Line) and tarnEnded(Code).
#include <emscripten.h>
#include <emscripten/html5.h>

#include "host/desktop_state.h"
#include "host/web/web_parts.h"
#include "platform/backend.h"

namespace WebBackend {

bool DisplayOpen;
int32_t PointerX, PointerY;
uint16_t PointerButtons;

}  // namespace WebBackend

using namespace WebBackend;

namespace {

EM_JS(bool, OpenCanvas, (), { return !!(Module.tarnOpenCanvas && Module.tarnOpenCanvas()); });
EM_JS(void, WriteConsole, (const char* Bytes, int Count), {
  if (Module.tarnConsole) Module.tarnConsole(HEAPU8.slice(Bytes, Bytes + Count));
});
EM_JS(void, WriteDiagnostic, (const char* Bytes, int Count), {
  if (Module.tarnDiagnostic) Module.tarnDiagnostic(UTF8ToString(Bytes, Count));
});

}  // namespace

bool BackendOpenDisplay() {
  if (!OpenCanvas()) return false;
  DisplayOpen = true;
  ShownWordsWanted = true;  // the page tells what the desktop shows in words
  ForgetPresented();
  OpenKeys();
  Present();  // the raster as it opens, black
  return true;
}

void BackendCloseDisplay() {
  if (!DisplayOpen) return;
  // The last picture (the dither, or the report over the picture) stays on the
  // canvas; the page is no terminal, so nothing waits for a key.
  Present();
  CloseKeys();
  DisplayOpen = false;
}

void BackendPump() {
  if (!DisplayOpen) return;
  TrackPointer();
  // The last pass's picture went to the canvas when it ended (at the next frame);
  // the pass runs at once, as it runs only when it is due.
  BeginPass();
}

void BackendPollEvents() {}

void BackendWriteConsole(std::string_view Bytes) { WriteConsole(Bytes.data(), int(Bytes.size())); }

void BackendWriteDiagnostic(std::string_view Line) {
  WriteDiagnostic(Line.data(), int(Line.size()));
}

// A page is no terminal: the report ends at once, as with standard output in a file.
bool BackendConsoleInteractive() { return false; }
void BackendWaitKey() {}

// A page always has a pointer: the mouse, a pen or a finger.
bool BackendMousePresent() { return true; }

void BackendReadPointer(int32_t& X, int32_t& Y, uint16_t& Buttons) {
  X = PointerX;
  Y = PointerY;
  Buttons = PointerButtons;
}

// A page cannot move the browser's pointer: the driver keeps its own place inside
// its ranges and the arrow stops at their edge until the hand comes back, as on
// Wayland.
void BackendMovePointer(int32_t, int32_t) {}

int64_t BackendMilliseconds() { return int64_t(emscripten_get_now()); }
