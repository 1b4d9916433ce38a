// The SDL backend's waiting: between passes Tarn sleeps in one wait on the display
// connection and the change notices of the folders it reads from, until a pass is
// due (pass_wake.h says when). X11's headers come with SDL_syswm.h and name a type
// Window, so this file names the backend's own window SdlBackend::Window.
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "host/desktop_state.h"
#include "host/linux/file_notices.h"
#include "host/pass_wake.h"
#include "host/sdl/backend_sdl_parts.h"
#include "platform/backend.h"

// Last: the X11 headers it brings define macros (None, Status) that Tarn's own
// headers must not meet.
#include <SDL_syswm.h>

namespace SdlBackend {

namespace {

// The display connection's descriptor, -1 when the video driver gives none.
int DisplayHandle = -1;
// Wayland requests sit in a buffer until flushed; the compositor must have them
// before Tarn sleeps, or it may wait on Tarn as Tarn waits on it.
int (*FlushWayland)(void*) = nullptr;
void* WaylandDisplay = nullptr;

// When the last pass began, on BackendMilliseconds' clock; when the last one that
// came after change notices began; when the watched folders were last looked at.
int64_t LastPass;
int64_t LastNoticePass = PassWake().LastNoticePass;
int64_t LastCheck;

// Sleeps until the display has something to read, a change notice came, or
// TimeoutMs ran out. Every event SDL held has been handled already.
void WaitOnce(int TimeoutMs) {
  if (TimeoutMs <= 0) return;
  if (DisplayHandle < 0) {
    // No descriptor to wait on: SDL's own wait, short enough that a change
    // notice is seen within a frame.
    SDL_WaitEventTimeout(nullptr, std::min(TimeoutMs, 16));
    return;
  }
  if (FlushWayland) FlushWayland(WaylandDisplay);
  pollfd Sources[2] = {{DisplayHandle, POLLIN, 0}, {FileNoticesHandle(), POLLIN, 0}};
  const nfds_t Count = Sources[1].fd >= 0 ? 2 : 1;
  while (poll(Sources, Count, TimeoutMs) < 0 && errno == EINTR) {
  }
  // The other end hung up (the X server or the compositor ended): the descriptor
  // would answer at once for ever. SDL goes on past a broken Wayland connection as
  // if no event came, so the loss is taken here.
  if (Sources[0].revents & (POLLHUP | POLLERR | POLLNVAL))
    LoseDisplay(FlushWayland ? "the Wayland compositor" : "the X server");
}

// A pass runs only when something it reads may have changed: until then Tarn
// sleeps in one wait on the display connection and the change notices together
// (PassWaitTime says how long; while a notice waits for its pass the wait leaves
// the notices out). A picture a pass changed is presented first, at most once a
// frame.
void WaitForNextPass() {
  for (;;) {
    HandleWaitingEvents();
    PassWake Wake;
    Wake.HostEvent = HostEventSeen;
    Wake.KeyWaiting = KeyWaiting();
    Wake.FilesChanged = TakeFileNotices();
    Wake.FailureHeld = FailureHeld() || FilesLabelAwaited();
    Wake.Now = BackendMilliseconds();
    Wake.LastPass = LastPass;
    Wake.LastNoticePass = LastNoticePass;
    // Folders the last pass read from for the first time get their watch now,
    // before the sleep.
    WatchFoldersRead();
    const int32_t Wait = PassWaitTime(Wake);
    if (Wait == 0) break;
    WaitOnce(Wait);
  }
  HostEventSeen = false;
  LastPass = BackendMilliseconds();
  // The pass reads every file, so it answers the notices taken. After notices, and
  // on the safety pass, each watched folder is looked at again by name: one moved,
  // deleted or swapped for another is watched again where Tarn reads it, before
  // the pass reads from it. A pass woken by the pointer alone makes no host call
  // for this.
  const bool Answered = AnswerFileNotices();
  if (Answered) LastNoticePass = LastPass;
  if (Answered || LastPass - LastCheck >= SafetyTimeout || LastPass < LastCheck) {
    CheckWatchedFolders();
    LastCheck = LastPass;
  }
}

}  // namespace

void* LoadedFunction(const char* Library, const char* Function) {
  void* Handle = dlopen(Library, RTLD_NOW | RTLD_NOLOAD);
  if (!Handle) return nullptr;
  void* F = dlsym(Handle, Function);
  dlclose(Handle);  // SDL still holds it
  return F;
}

void OpenWaiting() {
  DisplayHandle = -1;
  FlushWayland = nullptr;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Window, &Info)) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Info.subsystem == SDL_SYSWM_X11) DisplayHandle = ConnectionNumber(Info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (Info.subsystem == SDL_SYSWM_WAYLAND) {
      using GetFd = int (*)(void*);
      const auto Fd =
          reinterpret_cast<GetFd>(LoadedFunction("libwayland-client.so.0", "wl_display_get_fd"));
      FlushWayland = reinterpret_cast<int (*)(void*)>(
          LoadedFunction("libwayland-client.so.0", "wl_display_flush"));
      WaylandDisplay = Info.info.wl.display;
      if (Fd && FlushWayland) DisplayHandle = Fd(WaylandDisplay);
    }
#endif
  }
  OpenFileNotices();
}

void CloseWaiting() {
  CloseFileNotices();
  DisplayHandle = -1;
  FlushWayland = nullptr;
}

}  // namespace SdlBackend

// The once-a-pass pump, at the start of each pass (PumpHost calls it, as
// the main loop begins): the picture the last pass drew is presented, at most once a
// frame, and then Tarn sleeps until the next pass is due.
void BackendPump() {
  if (!SdlBackend::Window) return;
  TrackPointer();
  if (SdlBackend::PictureChanged()) {
    SdlBackend::HandleWaitingEvents();
    SdlBackend::HandleEventsUntil(SdlBackend::LastPresent + SdlBackend::FrameTime, false);
    TrackPointer();
    SdlBackend::Present();
  }
  SdlBackend::WaitForNextPass();
}
