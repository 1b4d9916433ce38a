// The SDL2 backend's own state, open to its tests (tests/host/sdl). Nothing else in
// Tarn includes this.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "host/desktop_state.h"
#include "host/linux/display_request.h"

// The picture last presented, before scaling: the raster through the palette,
// the console overlay and the pointer over it (ARGB8888).
extern uint32_t SdlFrame[RasterHeight][RasterWidth];
// How many times a picture has been presented since the display opened.
extern int SdlPresents;
// The bytes handed to the display since the program began: the window's pixels of each
// rectangle presented through its surface, or the raster's pixels uploaded into the
// renderer's texture.
extern int64_t SdlPresentedBytes;
// How long the last picture stays up when the display closes, for a person to see
// it: half a second. The tests, with no one watching, close at once.
extern std::chrono::milliseconds SdlClosingHold;
// How the picture reaches the window: "window surface", or the renderer's name.
const char* SdlPresentPath();
// The window while the display is open, else null.
SDL_Window* SdlWindow();

// Where the 640 x 480 picture stands in an area of Width x Height (the window or
// the renderer's output), centred, its shape kept. Sharp: at the largest whole
// factor that fits, so that every raster pixel is the same block of screen pixels;
// in an area smaller than the picture, scaled down to fit. Fill: as large as fits,
// at any factor.
struct SdlPictureBox {
  int X, Y, Width, Height;
};
SdlPictureBox SdlLetterbox(int Width, int Height, DisplayScaling Scaling);
