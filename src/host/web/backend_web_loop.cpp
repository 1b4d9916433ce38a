// The web backend's loop. A page must give control back to the browser between
// passes, so the loop is driven from outside: the page's events and one timer call
// a pass when one is due, as pass_wake.h says. A pass runs at once on a key, the
// pointer or the page's return, once a file the page wrote or removed has its
// frame (the rule for change notices), every 16 ms while a failing file is within
// its grace, and at least once a second; an idle page runs nothing else. The
// program's ends (ShutDown, FatalStop) never return: their BackendExit throws,
// and the pass that called them catches it here, where the desktop's run ends.
//
// The page calls these (Module._WebStart and so on): WebStart once, WebPointer and
// WebWake as its events come, WebLeave when it starts afresh, WebRaster and
// WebPalette to read the picture, WebTimedPasses for the benchmarks; and those of
// backend_web_files.cpp for the page's files.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include "host/console_font.h"
#include "host/desktop_state.h"
#include "host/pass_wake.h"
#include "host/web/web_parts.h"
#include "platform/backend.h"

namespace WebBackend {

namespace {

// What BackendExit throws; the pass that ends catches it.
struct WebEnd {
  int Code;
};

enum class RunState { NotStarted, Running, Ended };
RunState Run = RunState::NotStarted;
bool InPass;
bool HostEventSeen;
// The page wrote a file since the last pass began: a change notice.
bool FileWritten;
// When the last pass began, and the last that came after a notice.
int64_t LastPass;
int64_t LastNoticePass = PassWake().LastNoticePass;
long PassTimer;
bool TimerSet;

EM_JS(void, TellEnded, (int Code), {
  if (Module.tarnEnded) Module.tarnEnded(Code);
});

void ClearTimer() {
  if (TimerSet) emscripten_clear_timeout(PassTimer);
  TimerSet = false;
}

void TimerFired(void*);

// The timer for the next pass, by what the last pass left.
void ScheduleNextPass() {
  ClearTimer();
  if (Run != RunState::Running) return;
  PassWake Wake;
  Wake.HostEvent = HostEventSeen;
  Wake.KeyWaiting = KeyWaiting();
  Wake.FilesChanged = FileWritten;
  Wake.FailureHeld = FailureHeld() || FilesLabelAwaited();
  Wake.Now = BackendMilliseconds();
  Wake.LastPass = LastPass;
  Wake.LastNoticePass = LastNoticePass;
  PassTimer = emscripten_set_timeout(TimerFired, PassWaitTime(Wake), nullptr);
  TimerSet = true;
}

void End(int Code) {
  Run = RunState::Ended;
  ClearTimer();
  // The last picture went up as the display closed; the page's listeners go.
  emscripten_html5_remove_all_event_listeners();
  TellEnded(Code);
}

// Runs Step; false when the program ended in it.
template <typename F>
bool RunToEnd(F Step) {
  try {
    Step();
    return true;
  } catch (const WebEnd& Stop) {
    End(Stop.Code);
    return false;
  }
}

void RunPass() {
  if (Run != RunState::Running) return;
  if (InPass) {  // an event the pass itself set off: a pass follows at once
    HostEventSeen = true;
    return;
  }
  InPass = true;
  const bool Going = RunToEnd([] { MainLoopPass(); });
  InPass = false;
  if (!Going) return;
  TellShownWords();
  if (PictureChanged()) PresentAtNextFrame();
  ScheduleNextPass();
}

void TimerFired(void*) {
  TimerSet = false;
  RunPass();
}

}  // namespace

void HostEvent() {
  HostEventSeen = true;
  RunPass();
}

void FilesChanged() {
  FileWritten = true;
  ScheduleNextPass();
}

void BeginPass() {
  HostEventSeen = false;
  LastPass = BackendMilliseconds();
  // The pass reads every file, so it answers the page's writes.
  if (FileWritten) LastNoticePass = LastPass;
  FileWritten = false;
}

}  // namespace WebBackend

using namespace WebBackend;

void BackendExit(int Code) { throw WebEnd{Code}; }

extern "C" {

// Start-up in the page's data folder, then the first pass.
EMSCRIPTEN_KEEPALIVE void WebStart() {
  if (Run != RunState::NotStarted) return;
  Run = RunState::Running;
  chdir(DataFolder);
  HostEventSeen = true;
  if (!RunToEnd([] { StartUp(); })) return;
  RunPass();
}

// The page's pointer, in raster pixels, and its buttons (bit 0 left, 1 right, 2 middle).
EMSCRIPTEN_KEEPALIVE void WebPointer(int X, int Y, int Buttons) {
  PointerX = X;
  PointerY = Y;
  PointerButtons = uint16_t(Buttons & 7);
  HostEvent();
}

// The page leaves this run of the desktop for a fresh one: nothing more runs here.
EMSCRIPTEN_KEEPALIVE void WebLeave() {
  if (Run != RunState::Running) return;
  Run = RunState::Ended;
  ClearTimer();
  emscripten_html5_remove_all_event_listeners();
}

// The page came back into view, or the browser's window changed: a pass now.
EMSCRIPTEN_KEEPALIVE void WebWake() { HostEvent(); }

EMSCRIPTEN_KEEPALIVE const uint8_t* WebRaster() { return &SurfaceRaster[0][0]; }
EMSCRIPTEN_KEEPALIVE const uint8_t* WebPalette() { return &SurfacePalette[0][0]; }
// The Unicode character of each byte of the PC code page, for the console panel.
EMSCRIPTEN_KEEPALIVE const uint16_t* WebCodePage() { return ConsoleCodePage; }

// For the benchmarks: Count passes as they come, one after another, on the
// desktop as it stands; the milliseconds they took, or -1 when it ended.
EMSCRIPTEN_KEEPALIVE double WebTimedPasses(int Count) {
  if (Run != RunState::Running) return -1;
  const double Start = emscripten_get_now();
  for (int I = 0; I < Count; ++I)
    if (!RunToEnd([] { MainLoopPass(); })) return -1;
  const double Took = emscripten_get_now() - Start;
  if (PictureChanged()) PresentAtNextFrame();
  ScheduleNextPass();
  return Took;
}

}  // extern "C"
