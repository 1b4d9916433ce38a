// The SDL2 backend: the raster in a window of its own, as many times its size as
// fits the screen (or as asked), the keyboard read as a PC gives it, and the host
// pointer standing in for the PC mouse. This file opens and closes the display and
// writes the console; the picture, presenting it, the input and the waiting between
// passes have files of their own (backend_sdl_picture.cpp, backend_sdl_present.cpp,
// backend_sdl_input.cpp, backend_sdl_wait.cpp).
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/desktop_state.h"
#include "host/linux/display_request.h"
#include "host/sdl/backend_sdl_parts.h"
#include "platform/backend.h"

namespace SdlBackend {

SDL_Window* Window;

}  // namespace SdlBackend

std::chrono::milliseconds SdlClosingHold{500};

using namespace SdlBackend;

namespace {

// The display connection broke: SDL must not be called again, as every call would
// meet it.
bool DisplayLost;

// SDL falls back on drivers that show nothing (offscreen, dummy) when it finds
// no display; Tarn counts that as no display, unless such a driver was asked for
// by name in SDL_VIDEODRIVER (its tests do).
bool RealDisplay() {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (!Driver) return false;
  const std::string Name = Driver;
  if (Name != "offscreen" && Name != "dummy") return true;
  const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
  return Asked && Name == Asked;
}

// The X library ends the process with code 1 when its connection breaks (the X
// server ended, the session logged out); Tarn ends through its report instead.
int LoseXDisplay(void*) { LoseDisplay("the X server"); }

// SDL loads the X library itself; its handler for a broken connection is set
// through the library SDL has loaded, when the window is an X one.
void CatchLostDisplay() {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (!Driver || std::strcmp(Driver, "x11") != 0) return;
  using Handler = int (*)(void*);
  const auto SetHandler =
      reinterpret_cast<Handler (*)(Handler)>(LoadedFunction("libX11.so.6", "XSetIOErrorHandler"));
  if (SetHandler) SetHandler(LoseXDisplay);
}

}  // namespace

namespace SdlBackend {

void LoseDisplay(const char* Peer) {
  DisplayLost = true;
  Window = nullptr;  // gone with the connection; the report and the end touch it no more
  Renderer = nullptr;
  Texture = nullptr;
  std::fprintf(stderr, "tarn: lost the display: the connection to %s broke\n", Peer);
  FatalStop(ErrIllegalFunctionCall);
}

}  // namespace SdlBackend

SDL_Window* SdlWindow() { return Window; }

bool BackendOpenDisplay() {
  // Ctrl+C in the terminal ends Tarn as it ends any program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The picture goes straight into the window's own framebuffer (shared memory under
  // X), not through a GL texture again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The window's class (X) and app id (Wayland) name the menu entry, ID.desktop,
  // so that task bars find its icon. SDL 2 reads them from the environment.
  setenv("SDL_VIDEO_X11_WMCLASS", TARN_APP_ID, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", TARN_APP_ID, 1);
  // Why the display did not open goes to standard error; standard output carries
  // only the console text.
  auto Refused = [] {
    std::fprintf(stderr, "tarn: no display: %s\n", SDL_GetError());
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Refused();
  if (!RealDisplay()) {
    SDL_SetError("no X or Wayland display to show a window on");
    Refused();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The window is the picture at a whole factor: the one asked for, or the largest
  // that fits the screen's usable part. Full screen, it is the size the window
  // takes when full screen is left.
  int Factor = RequestedDisplay.Scale;
  SDL_Rect Usable;
  if (Factor <= 0)
    Factor = SDL_GetDisplayUsableBounds(0, &Usable) == 0
                 ? std::max(1, std::min(Usable.w / RasterWidth, Usable.h / RasterHeight))
                 : 1;
  // Sizes count the desktop's logical pixels; on an output scaled by 2 the picture is
  // drawn at the output's own pixels (high DPI), not enlarged by the compositor.
  const uint32_t Flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (RequestedDisplay.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Window = SDL_CreateWindow("Tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            RasterWidth * Factor, RasterHeight * Factor, Flags);
  if (Window) SetWindowIcon();
  if (!Window || !OpenPresenting()) {
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
    Refused();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  CatchLostDisplay();
  OpenWaiting();
  HostEventSeen = true;  // the first pass runs at once
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SwallowText = false;
  SdlPresents = 0;
  Present();  // puts the whole picture up
  return true;
}

void BackendCloseDisplay() {
  if (!Window) return;
  // The last picture (the dither, or a report) stays a moment for a person to see.
  Present();
  const auto Until = Clock::now() + SdlClosingHold;
  while (Clock::now() < Until) {
    HandleEventsUntil(Until, true);
    if (PresentDue) Present();
  }
  CloseWaiting();
  ClosePresenting();
  SDL_DestroyWindow(Window);
  Window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackendWriteConsole(std::string_view Bytes) {
  // A reader that went away (tarn | head) must not end Tarn: what it would have
  // read is dropped.
  static const bool PipesIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)PipesIgnored;
  std::fwrite(Bytes.data(), 1, Bytes.size(), stdout);
  std::fflush(stdout);
}

void BackendWriteDiagnostic(std::string_view Line) {
  std::fprintf(stderr, "%.*s\n", int(Line.size()), Line.data());
  std::fflush(stderr);
}

bool BackendConsoleInteractive() { return isatty(0) && isatty(1); }

void BackendWaitKey() {
  if (Window) {
    while (!KeyWaiting()) BackendPump();
    PollKey();
    return;
  }
  termios Saved;
  const bool Terminal = tcgetattr(0, &Saved) == 0;
  if (Terminal) {
    termios Raw = Saved;
    cfmakeraw(&Raw);
    Raw.c_cc[VMIN] = 1;
    Raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSAFLUSH, &Raw);  // keys typed before the wait do not count
  }
  unsigned char Byte = 0;
  while (read(0, &Byte, 1) < 0 && errno == EINTR) {
  }
  if (Terminal) {
    // A cursor or function key sends several bytes; they are one key press.
    pollfd In{0, POLLIN, 0};
    unsigned char Rest[32];
    while (poll(&In, 1, 50) > 0 && read(0, Rest, sizeof Rest) > 0) {
    }
    tcsetattr(0, TCSAFLUSH, &Saved);
  }
}

int64_t BackendMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

void BackendExit(int Code) {
  if (DisplayLost) {
    // Closing SDL would reach for the broken connection again.
    std::fflush(nullptr);
    _exit(Code);
  }
  SDL_Quit();
  std::exit(Code);
}
