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
}

// A horizontal run from Left to Right (Left <= Right), its pattern anchored at Left.
static void HorizontalRun(int32_t Left, int32_t Right, int32_t Y, uint8_t Index, uint16_t Style) {
  if (Y < 0 || Y >= RasterHeight || Right < 0 || Left >= RasterWidth) return;
  int32_t From = std::max<int32_t>(Left, 0);
  int32_t To = std::min<int32_t>(Right, RasterWidth - 1);
  uint8_t* Row = SurfaceRaster[Y];
  if (Style == 0xFFFF) {
    std::memset(Row + From, Index, size_t(To - From + 1));
    return;
  }
  // Turn the pattern so that its bit 15 falls on the first visible pixel.
  uint32_t Shift = uint32_t(From - Left) & 15;
  const uint16_t Turned = std::rotl(Style, int(Shift));
  for (int32_t X = From; X <= To;) {
    uint16_t Bits = Turned;
    int32_t End = std::min<int32_t>(To, X + 15);
    for (; X <= End; ++X, Bits = uint16_t(Bits << 1))
      if (Bits & 0x8000) Row[X] = Index;
  }
}

void DrawLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour, int16_t Style) {
  const uint8_t Index = ColourIndex(Colour);
  const uint16_t Mask = uint16_t(Style);
  if (Mask == 0) return;
  if (Y1 == Y2) {
    HorizontalRun(std::min(X1, X2), std::max(X1, X2), Y1, Index, Mask);
    return;
  }
  if (X1 == X2) {
    // The pattern starts at the first point and runs towards the second.
    if (X1 < 0 || X1 >= RasterWidth) return;
    const int32_t Step = Y2 > Y1 ? 1 : -1;
    const int32_t Count = std::abs(int32_t(Y2) - Y1) + 1;
    for (int32_t K = 0; K < Count; ++K) {
      int32_t Y = Y1 + Step * K;
      if (Y < 0 || Y >= RasterHeight) continue;
      if (Mask & (0x8000u >> (K & 15))) SurfaceRaster[Y][X1] = Index;
    }
    return;
  }
  // Any other line (the system draws none): Bresenham from the end with the smaller x.
  int32_t Xa = X1, Ya = Y1, Xb = X2, Yb = Y2;
  if (Xb < Xa) {
    std::swap(Xa, Xb);
    std::swap(Ya, Yb);
  }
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
  for (int32_t Y = Top; Y <= Bottom; ++Y)
    std::memset(SurfaceRaster[Y] + Left, Index, size_t(Right - Left + 1));
}

void SetPaletteEntry(int16_t Index, int16_t Red, int16_t Green, int16_t Blue) {
  if (Index < 0 || Index > 15) return;
  SurfacePalette[Index][0] = uint8_t(Red & 63);
  SurfacePalette[Index][1] = uint8_t(Green & 63);
  SurfacePalette[Index][2] = uint8_t(Blue & 63);
}
