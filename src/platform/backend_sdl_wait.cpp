#include "platform/backend_sdl_wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_notices.h"

namespace {

// The display connection's descriptor, -1 when the video driver gives none.
int DisplayHandle = -1;
// Wayland requests sit in a buffer until flushed; the compositor must have them
// before Tarn sleeps, or it may wait on Tarn as Tarn waits on it.
int (*FlushWayland)(void*) = nullptr;
void* WaylandDisplay = nullptr;

// SDL loads the display libraries itself; a function of theirs is found in the
// copy SDL loaded.
void* Loaded(const char* Library, const char* Function) {
  void* Handle = dlopen(Library, RTLD_NOW | RTLD_NOLOAD);
  if (!Handle) return nullptr;
  void* F = dlsym(Handle, Function);
  dlclose(Handle);  // SDL still holds it
  return F;
}

}  // namespace

void SdlOpenWaiting(SDL_Window* Window) {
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
      const auto Fd = reinterpret_cast<GetFd>(Loaded("libwayland-client.so.0", "wl_display_get_fd"));
      FlushWayland =
          reinterpret_cast<int (*)(void*)>(Loaded("libwayland-client.so.0", "wl_display_flush"));
      WaylandDisplay = Info.info.wl.display;
      if (Fd && FlushWayland) DisplayHandle = Fd(WaylandDisplay);
    }
#endif
  }
  OpenFileNotices();
}

void SdlCloseWaiting() {
  CloseFileNotices();
  DisplayHandle = -1;
  FlushWayland = nullptr;
}

void SdlWaitOnce(int TimeoutMs) {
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
}
