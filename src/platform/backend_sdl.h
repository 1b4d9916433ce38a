// The SDL2 backend's own state, open to its tests (tests/sdl). Nothing else in
// Tarn includes this.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/surface.h"

// The picture last presented, before scaling: the raster through the palette,
// the console overlay and the pointer over it (ARGB8888).
extern uint32_t SdlFrame[RasterHeight][RasterWidth];
// How many times a picture has been presented since the display opened.
extern int SdlPresents;
// The window while the display is open, else null.
SDL_Window* SdlWindow();

// Where the 640 x 480 picture stands in an area of Width x Height (the window or
// the renderer's output): as large as fits with its shape kept, centred.
struct SdlPictureBox {
  int X, Y, Width, Height;
};
SdlPictureBox SdlLetterbox(int Width, int Height);
