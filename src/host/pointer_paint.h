// Tarn's arrow drawn over a presented picture, as every host with a display shows
// the PC mouse driver's pointer.
#pragma once
#include <cstdint>

// The arrow (platform/pointer_shape.h) with its tip at (X, Y) over a 640 x 480
// picture of 32-bit pixels (Pitch pixels from one row to the next), clipped to it:
// black outline, white inside, both opaque. Black and white are the same word in
// ARGB and in RGBA byte order, so the SDL frame and a canvas's pixels alike take it.
void PaintPointer(uint32_t* Pixels, int Pitch, int X, int Y);
