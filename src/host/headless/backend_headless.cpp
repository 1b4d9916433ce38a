// The headless backend: the raster stays in memory, input comes from the caller,
// console output is captured, and the end of the program is an exception.
#include "host/desktop_state.h"
#include "host/headless/headless.h"
#include "platform/backend.h"

bool HeadlessDisplayFails;
bool HeadlessDisplayLostAtClose;
bool HeadlessNoMouse;
bool HeadlessInteractive;
int32_t HeadlessPointerX;
int32_t HeadlessPointerY;
uint16_t HeadlessButtons;
std::string HeadlessConsoleText;
int HeadlessPumps;
int HeadlessKeyWaits;
std::string HeadlessOverlayAtClose;
int64_t HeadlessClock;
std::string HeadlessDiagnostics;

// Tests share these globals within one process, so each one left out here would carry its value
// into the next run.
void HeadlessReset() {
  HeadlessDisplayFails = false;
  HeadlessDisplayLostAtClose = false;
  HeadlessNoMouse = false;
  HeadlessInteractive = false;
  HeadlessPointerX = HeadlessPointerY = 0;
  HeadlessButtons = 0;
  HeadlessConsoleText.clear();
  HeadlessPumps = 0;
  HeadlessKeyWaits = 0;
  HeadlessOverlayAtClose.clear();
  HeadlessClock = 0;
  HeadlessDiagnostics.clear();
  DiscardKeys();
}

bool BackendOpenDisplay() { return !HeadlessDisplayFails; }
// The overlay is copied before the possible stop, so the report's text is kept on that path too.
void BackendCloseDisplay() {
  HeadlessOverlayAtClose = ConsoleOverlay;
  if (HeadlessDisplayLostAtClose) {
    // Cleared ahead of FatalStop, so that a further close does not stop a second time.
    HeadlessDisplayLostAtClose = false;  // a display is lost once
    FatalStop(ErrIllegalFunctionCall);
  }
}
void BackendPump() { ++HeadlessPumps; }
void BackendPollEvents() {}
void BackendWriteConsole(std::string_view Bytes) { HeadlessConsoleText.append(Bytes); }
void BackendWriteDiagnostic(std::string_view Line) {
  HeadlessDiagnostics.append(Line).append("\n");
}
bool BackendConsoleInteractive() { return HeadlessInteractive; }
// Does not block: it counts the wait, polls once and returns to the caller.
void BackendWaitKey() {
  ++HeadlessKeyWaits;
  PollKey();
}
bool BackendMousePresent() { return !HeadlessNoMouse; }
void BackendReadPointer(int32_t& X, int32_t& Y, uint16_t& Buttons) {
  X = HeadlessPointerX;
  Y = HeadlessPointerY;
  Buttons = HeadlessButtons;
}
// Writes the variables that BackendReadPointer reads, so a move shows in the next reading, just as
// one made by the caller does.
void BackendMovePointer(int32_t X, int32_t Y) {
  HeadlessPointerX = X;
  HeadlessPointerY = Y;
}
int64_t BackendMilliseconds() { return HeadlessClock; }
// Throwing unwinds the stack to whoever catches HeadlessStop, with the exit code in it; left
// uncaught, it terminates the process.
void BackendExit(int Code) { throw HeadlessStop{Code}; }
