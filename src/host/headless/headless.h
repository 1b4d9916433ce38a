// Controls of the headless backend, for tests and tools: input fed in, console
// output captured, failures switched on. Its BackendExit throws HeadlessStop.
#pragma once
#include <cstdint>
#include <string>

struct HeadlessStop {
  int Code;
};

extern bool HeadlessDisplayFails;  // OpenGraphics stops with "Illegal function call"
// The next closing of the display finds it lost and stops with "Illegal function
// call", as the desktop's does when the display goes in its closing hold.
extern bool HeadlessDisplayLostAtClose;
extern bool HeadlessNoMouse;      // the mouse reset finds no pointing device
extern bool HeadlessInteractive;  // the console counts as a person's terminal
extern int32_t HeadlessPointerX;  // host pointer in raster pixels
extern int32_t HeadlessPointerY;
extern uint16_t HeadlessButtons;         // bit 0 left, bit 1 right, bit 2 middle
extern std::string HeadlessConsoleText;  // everything written to the console
extern int HeadlessPumps;                // BackendPump calls, one per main-loop pass
extern int HeadlessKeyWaits;             // BackendWaitKey calls
// ConsoleOverlay as it stood when the display last closed (closing clears the
// overlay itself), so that a picture of a stop can show the report over it.
extern std::string HeadlessOverlayAtClose;
// What BackendMilliseconds gives: still unless the caller moves it.
extern int64_t HeadlessClock;
// Every line written for the person apart from the console (standard error on the
// desktop), each with its line break.
extern std::string HeadlessDiagnostics;

// Back to the state of a fresh process: display closed, no input, nothing captured.
void HeadlessReset();
