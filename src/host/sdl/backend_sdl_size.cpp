// The SDL backend's window size: the size the window really has, which is not
// always the one SDL reports. Full screen with no window manager, or under one
// that does not take the request (twm), SDL counts the window as the screen's size
// while the window stays as it was; a picture laid out for SDL's size shows shifted
// and cut. Under X the server is asked.
#include "host/sdl/backend_sdl_parts.h"

// Last: the X11 headers it brings name a type Window and define macros that
// Tarn's own headers must not meet.
#include <SDL_syswm.h>

namespace SdlBackend {

namespace {

int KnownWidth, KnownHeight;

// The X window's size, asked of the X server through the library SDL loaded.
bool AskXServer(int& Width, int& Height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(SdlBackend::Window, &Info) || Info.subsystem != SDL_SYSWM_X11)
    return false;
  using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
  const auto Get =
      reinterpret_cast<GetAttributes>(LoadedFunction("libX11.so.6", "XGetWindowAttributes"));
  XWindowAttributes Attributes;
  if (!Get || !Get(Info.info.x11.display, Info.info.x11.window, &Attributes)) return false;
  Width = Attributes.width;
  Height = Attributes.height;
  return Width > 0 && Height > 0;
#else
  (void)Width, (void)Height;
  return false;
#endif
}

}  // namespace

void ForgetWindowSize() { KnownWidth = KnownHeight = 0; }

void WindowPixels(int& Width, int& Height) {
  if ((KnownWidth <= 0 || KnownHeight <= 0) && SdlBackend::Window &&
      !AskXServer(KnownWidth, KnownHeight))
    SDL_GetWindowSizeInPixels(SdlBackend::Window, &KnownWidth, &KnownHeight);
  Width = KnownWidth;
  Height = KnownHeight;
}

}  // namespace SdlBackend
