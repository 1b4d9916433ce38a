// What the web backend's files share: the page's input as it last came, the
// picture, the keys and the loop that runs the passes. Only the backend's own
// files include it.
#pragma once
#include <cstdint>

namespace WebBackend {

// The data folder in the page's memory file system, the desktop's working
// directory: the shipped data/ at first, the page's files after.
constexpr const char* DataFolder = "/tarn";

// The canvas the desktop draws into, as the page names it.
constexpr const char* CanvasTarget = "#desktop";

// The display (backend_web.cpp): true from BackendOpenDisplay to its closing.
extern bool DisplayOpen;
// The host pointer as the page last gave it, in raster pixels (it may lie outside
// the raster while a drag goes on off the canvas), and the buttons held.
extern int32_t PointerX, PointerY;
extern uint16_t PointerButtons;

// The picture (backend_web_picture.cpp).
// True when the picture differs from the one last put on the canvas.
bool PictureChanged();
// Puts what changed on the canvas now.
void Present();
// Puts it there at the next animation frame, once however often it is asked.
void PresentAtNextFrame();
void ForgetPresented();

// Keys (backend_web_keys.cpp): the canvas's key presses into the key buffer.
void OpenKeys();
void CloseKeys();

// What the desktop shows, in words (backend_web_words.cpp): told to the page
// after a pass that changed it.
void TellShownWords();

// The loop (backend_web_loop.cpp).
// A key, the pointer or the page's return came: the pass runs now.
void HostEvent();
// At the start of a pass (BackendPump): what the pass answers is taken.
void BeginPass();
// The page wrote or removed a file in the data folder: a change notice.
void FilesChanged();

}  // namespace WebBackend
