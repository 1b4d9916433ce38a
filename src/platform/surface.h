// The drawing surface: one 640 x 480 raster of colour indices shown through a
// 16-entry palette of 6-bit components, and the switch to and from the text console.
#pragma once
#include <cstdint>

#include "compat/source_location.h"

constexpr int16_t RasterWidth = 640;
constexpr int16_t RasterHeight = 480;

// Pixels as colour indices 0..15, row by row. The backends present it; nothing
// above the platform layer reads it back.
extern uint8_t SurfaceRaster[RasterHeight][RasterWidth];
// Palette entries, red, green, blue, 6 bits each.
extern uint8_t SurfacePalette[16][3];
extern const uint8_t DefaultPalette[16][3];
extern int16_t Foreground;
// True while the raster is shown in place of the text console.
extern bool GraphicsShown;

// A rectangle of raster pixels, its corners included: X1 <= X2 and Y1 <= Y2.
struct SurfaceRect {
  int16_t X1, Y1, X2, Y2;
};

// The parts of the raster that were drawn into, as a short list of rectangles that
// together hold every pixel written (and perhaps a few that were not): a host
// presents only what lies inside them. Two rectangles are one only when their
// union adds little to the area the two cover, so that a box's four sides stay four
// thin rectangles while the rows of a line of text become one; a full list takes a
// new rectangle into the one it adds least to, so that the raster drawn whole is one
// rectangle.
constexpr int SurfaceDirtyMax = 16;
struct SurfaceDirtyRects {
  int Count = 0;
  SurfaceRect Rects[SurfaceDirtyMax];
};
// Adds R (on the raster) to List as above. Hosts keep lists of their own with it.
void AddDirtyRect(SurfaceDirtyRects& List, const SurfaceRect& R);
// The rectangles drawn into since the last call (the whole raster before the first),
// for the host to present; the list starts empty again.
SurfaceDirtyRects TakeSurfaceDirtyRects();

void OpenGraphics(std::source_location Where = std::source_location::current());
void CloseGraphics();
void PutPixel(int16_t X, int16_t Y, int16_t Colour);
void DrawLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour, int16_t Style);
void DrawBox(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour);
void FillBox(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour);
void SetPaletteEntry(int16_t Index, int16_t Red, int16_t Green, int16_t Blue);

// The colour index a colour argument draws in: -1 is Foreground, otherwise the
// low 8 bits, with 16..255 drawing as 15.
uint8_t ColourIndex(int16_t Colour);
// A 6-bit component widened to 8 bits for the host display.
inline uint8_t WidenComponent(uint8_t V) { return uint8_t((V << 2) | (V >> 4)); }
