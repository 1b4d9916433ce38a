// What the SDL backend's files share: the window and its renderer, the state of
// the picture, and the routines one of them calls in another. Only the backend's
// own files include it.
#pragma once
#include <SDL.h>

#include <chrono>

#include "host/sdl/backend_sdl.h"

namespace SdlBackend {

using Clock = std::chrono::steady_clock;
// About 60 pictures a second at most.
constexpr auto FrameTime = std::chrono::microseconds(16667);

// The display (backend_sdl.cpp): all null while it is closed, or once it is lost.
extern SDL_Window* Window;

// The display connection broke (Peer: "the X server", "the Wayland compositor"), as
// any failure of the display ends: the fatal report, files closed, exit 0. SDL is
// not called again, as every call would meet the broken connection.
[[noreturn]] void LoseDisplay(const char* Peer);

// The picture (backend_sdl_picture.cpp).
// The window needs the whole picture again (exposed, resized, full screen toggled).
extern bool PresentDue;
extern Clock::time_point LastPresent;
// True when the picture differs from the one last presented.
bool PictureChanged();
void Present();

// Presenting (backend_sdl_present.cpp): the window's own surface, or a renderer and
// its texture (both null while presenting through the surface).
extern SDL_Renderer* Renderer;
extern SDL_Texture* Texture;
// The whole frame must be presented again (a new surface or texture holds nothing).
extern bool WholeFrameDue;
// Chooses how the picture reaches the newly made window; false when nothing can.
bool OpenPresenting();
void ClosePresenting();
// Makes sure there is somewhere to present to, before a picture is composed.
void PreparePresenting();
// Puts the parts of SdlFrame on the window; WholeWindow: the black bars and every
// pixel of the window too, whose contents were lost.
void PresentParts(const SurfaceDirtyRects& Parts, bool WholeWindow);
// Where the picture stands in the window, in the window's pixels, and how many of
// those a unit of the window coordinates the host pointer uses is, across and down
// (2 on an output scaled by 2, else 1).
struct PictureLayout {
  SdlPictureBox Box;
  double PixelsX, PixelsY;
};
PictureLayout WindowLayout();

// The window's real size (backend_sdl_size.cpp), in its pixels: asked when first
// needed after ForgetWindowSize, which every window event that may come with a
// change of size calls, and kept until then.
void ForgetWindowSize();
void WindowPixels(int& Width, int& Height);

// Input (backend_sdl_input.cpp).
// A host event came since the last pass began: the next pass is due.
extern bool HostEventSeen;
// A key already given as a key code must not come again as the character its key
// event also produces (Alt+A gives "a" as text too).
extern bool SwallowText;
void HandleWaitingEvents();
// Handles events until the deadline; with StopAtEvent, returns after the first.
void HandleEventsUntil(Clock::time_point Deadline, bool StopAtEvent);

// A function of a library SDL has loaded itself (libX11, libwayland-client), found
// in the copy SDL loaded; null when it is not loaded or has no such function.
void* LoadedFunction(const char* Library, const char* Function);

// The window's icon, Tarn's own (backend_sdl_icon.cpp).
void SetWindowIcon();

// Waiting between passes (backend_sdl_wait.cpp): the display connection to wait
// on, found when the display opens, and the change notices.
void OpenWaiting();
void CloseWaiting();

}  // namespace SdlBackend
