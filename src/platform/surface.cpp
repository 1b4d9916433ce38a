#include "platform/surface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/fatal.h"

uint8_t SurfaceRaster[RasterHeight][RasterWidth];
uint8_t SurfacePalette[16][3];
int16_t Foreground;
bool GraphicsShown;
int16_t SurfaceDirtyTop = 0, SurfaceDirtyBottom = RasterHeight - 1;

// Rows Top..Bottom, already clipped to the raster, have been drawn into (none when
// the clipping left Top below Bottom).
static void MarkRows(int32_t Top, int32_t Bottom) {
  if (Top > Bottom) return;
  if (Top < SurfaceDirtyTop) SurfaceDirtyTop = int16_t(Top);
  if (Bottom > SurfaceDirtyBottom) SurfaceDirtyBottom = int16_t(Bottom);
}

const uint8_t DefaultPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

uint8_t ColourIndex(int16_t Colour) {
  if (Colour == -1) return uint8_t(Foreground);
  uint8_t Low = uint8_t(Colour & 0xFF);
  return Low > 15 ? 15 : Low;
}

void OpenGraphics(std::source_location Where) {
  std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
  MarkRows(0, RasterHeight - 1);
  std::memcpy(SurfacePalette, DefaultPalette, sizeof SurfacePalette);
  Foreground = 15;
  if (!BackendOpenDisplay()) FatalStop(ErrIllegalFunctionCall, Where);
  GraphicsShown = true;
  ConsoleOverlay.clear();
}

void CloseGraphics() {
  if (!GraphicsShown) return;
  BackendCloseDisplay();
  GraphicsShown = false;
  ConsoleOverlay.clear();
}

void PutPixel(int16_t X, int16_t Y, int16_t Colour) {
  if (X < 0 || X >= RasterWidth || Y < 0 || Y >= RasterHeight) return;
  SurfaceRaster[Y][X] = ColourIndex(Colour);
  MarkRows(Y, Y);
}

namespace {

// Each byte of a pattern as eight byte masks, its bit 7 first: a glyph row is
// written eight pixels at a time instead of a test and a store per pixel.
struct PatternMasks {
  uint8_t Bytes[256][8];
  constexpr PatternMasks() : Bytes{} {
    for (int B = 0; B < 256; ++B)
      for (int K = 0; K < 8; ++K) Bytes[B][K] = (B & (0x80 >> K)) ? 0xFF : 0;
  }
};
constexpr PatternMasks Masks;

// Sets the pixels of Row[0..7] whose mask byte is set to Fill's bytes.
inline void Blend8(uint8_t* Row, uint8_t PatternByte, uint64_t Fill) {
  uint64_t Mask, Pixels;
  std::memcpy(&Mask, Masks.Bytes[PatternByte], 8);
  std::memcpy(&Pixels, Row, 8);
  Pixels = (Pixels & ~Mask) | (Fill & Mask);
  std::memcpy(Row, &Pixels, 8);
}

// A horizontal run from Left to Right (Left <= Right), its pattern anchored at Left.
void HorizontalRun(int32_t Left, int32_t Right, int32_t Y, uint8_t Index, uint16_t Style) {
  if (Y < 0 || Y >= RasterHeight || Right < 0 || Left >= RasterWidth) return;
  int32_t From = std::max<int32_t>(Left, 0);
  int32_t To = std::min<int32_t>(Right, RasterWidth - 1);
  uint8_t* Row = SurfaceRaster[Y];
  MarkRows(Y, Y);
  if (Style == 0xFFFF) {
    std::memset(Row + From, Index, size_t(To - From + 1));
    return;
  }
  // Turn the pattern so that its bit 15 falls on the first visible pixel.
  uint16_t Turned = std::rotl(Style, int(uint32_t(From - Left) & 15));
  const uint64_t Fill = Index * 0x0101010101010101ull;
  int32_t X = From;
  for (; X + 7 <= To; X += 8) {
    Blend8(Row + X, uint8_t(Turned >> 8), Fill);
    Turned = std::rotl(Turned, 8);
  }
  for (; X <= To; ++X, Turned = std::rotl(Turned, 1))
    if (Turned & 0x8000) Row[X] = Index;
}

// A vertical run, its pattern from (X, Y1) towards (X, Y2).
[[gnu::noinline]] void VerticalRun(int16_t X, int16_t Y1, int16_t Y2, uint8_t Index, uint16_t Mask) {
  if (X < 0 || X >= RasterWidth) return;
  MarkRows(std::max<int32_t>(std::min(Y1, Y2), 0),
           std::min<int32_t>(std::max(Y1, Y2), RasterHeight - 1));
  const int32_t Step = Y2 > Y1 ? 1 : -1;
  const int32_t Count = std::abs(int32_t(Y2) - Y1) + 1;
  for (int32_t K = 0; K < Count; ++K) {
    int32_t Y = Y1 + Step * K;
    if (Y < 0 || Y >= RasterHeight) continue;
    if (Mask & (0x8000u >> (K & 15))) SurfaceRaster[Y][X] = Index;
  }
}

// Any other line (the system draws none): Bresenham from the end with the smaller x.
[[gnu::noinline]] void SlantedLine(int32_t Xa, int32_t Ya, int32_t Xb, int32_t Yb, uint8_t Index,
                                   uint16_t Mask) {
  if (Xb < Xa) {
    std::swap(Xa, Xb);
    std::swap(Ya, Yb);
  }
  MarkRows(std::max<int32_t>(std::min(Ya, Yb), 0),
           std::min<int32_t>(std::max(Ya, Yb), RasterHeight - 1));
  const int32_t Dx = Xb - Xa, Dy = -std::abs(Yb - Ya), Sy = Yb > Ya ? 1 : -1;
  int32_t Err = Dx + Dy;
  for (int32_t K = 0;; ++K) {
    if (Xa >= 0 && Xa < RasterWidth && Ya >= 0 && Ya < RasterHeight &&
        (Mask & (0x8000u >> (K & 15))))
      SurfaceRaster[Ya][Xa] = Index;
    if (Xa == Xb && Ya == Yb) break;
    int32_t E2 = 2 * Err;
    if (E2 >= Dy) { Err += Dy; Xa += 1; }
    if (E2 <= Dx) { Err += Dx; Ya += Sy; }
  }
}

}  // namespace

// Horizontal lines, every glyph row among them, stay in here; the rarer kinds are
// calls of their own, so that this path stays short.
void DrawLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour, int16_t Style) {
  const uint16_t Mask = uint16_t(Style);
  if (Mask == 0) return;
  const uint8_t Index = ColourIndex(Colour);
  if (Y1 == Y2)
    HorizontalRun(std::min(X1, X2), std::max(X1, X2), Y1, Index, Mask);
  else if (X1 == X2)
    VerticalRun(X1, Y1, Y2, Index, Mask);
  else
    SlantedLine(X1, Y1, X2, Y2, Index, Mask);
}

void DrawBox(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour) {
  DrawLine(X1, Y1, X2, Y1, Colour, -1);
  DrawLine(X1, Y2, X2, Y2, Colour, -1);
  DrawLine(X1, Y1, X1, Y2, Colour, -1);
  DrawLine(X2, Y1, X2, Y2, Colour, -1);
}

void FillBox(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour) {
  const int32_t Left = std::max<int32_t>(std::min(X1, X2), 0);
  const int32_t Right = std::min<int32_t>(std::max(X1, X2), RasterWidth - 1);
  const int32_t Top = std::max<int32_t>(std::min(Y1, Y2), 0);
  const int32_t Bottom = std::min<int32_t>(std::max(Y1, Y2), RasterHeight - 1);
  if (Left > Right || Top > Bottom) return;
  const uint8_t Index = ColourIndex(Colour);
  MarkRows(Top, Bottom);
  // Rows as wide as the raster lie end to end: one span.
  if (Left == 0 && Right == RasterWidth - 1) {
    std::memset(SurfaceRaster[Top], Index, size_t(Bottom - Top + 1) * RasterWidth);
    return;
  }
  for (int32_t Y = Top; Y <= Bottom; ++Y)
    std::memset(SurfaceRaster[Y] + Left, Index, size_t(Right - Left + 1));
}

void SetPaletteEntry(int16_t Index, int16_t Red, int16_t Green, int16_t Blue) {
  if (Index < 0 || Index > 15) return;
  SurfacePalette[Index][0] = uint8_t(Red & 63);
  SurfacePalette[Index][1] = uint8_t(Green & 63);
  SurfacePalette[Index][2] = uint8_t(Blue & 63);
}
