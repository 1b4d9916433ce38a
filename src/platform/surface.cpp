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

namespace {

// Drawn into since the host last took the list: at first, the whole raster.
SurfaceDirtyRects Drawn{1, {{0, 0, RasterWidth - 1, RasterHeight - 1}}};

int32_t Area(const SurfaceRect& R) { return int32_t(R.X2 - R.X1 + 1) * (R.Y2 - R.Y1 + 1); }

SurfaceRect Union(const SurfaceRect& A, const SurfaceRect& B) {
  return {std::min(A.X1, B.X1), std::min(A.Y1, B.Y1), std::max(A.X2, B.X2), std::max(A.Y2, B.Y2)};
}

// The area the union of A and B covers that neither of them does.
int32_t AddedArea(const SurfaceRect& A, const SurfaceRect& B) {
  const int32_t Across = std::min(A.X2, B.X2) - std::max(A.X1, B.X1) + 1;
  const int32_t Down = std::min(A.Y2, B.Y2) - std::max(A.Y1, B.Y1) + 1;
  const int32_t Overlap = Across > 0 && Down > 0 ? Across * Down : 0;
  return Area(Union(A, B)) - Area(A) - Area(B) + Overlap;
}

// Little: a quarter of the larger one's area, or about what presenting one more
// rectangle costs a host (a request of its own): 32 x 32 pixels. So glyph rows side by
// side are one rectangle, and so are thin runs a few rows or pixels apart.
constexpr int32_t SmallArea = 32 * 32;
bool WorthOne(const SurfaceRect& A, const SurfaceRect& B) {
  return AddedArea(A, B) <= std::max(Area(A), Area(B)) / 4 + SmallArea;
}

// The part of the rectangle with corners (X1, Y1) and (X2, Y2), in either order,
// that lies on the raster. Every primitive clips through here.
struct Clipped {
  int32_t X1, Y1, X2, Y2;
  bool Empty() const { return X1 > X2 || Y1 > Y2; }
};
inline Clipped ClipToRaster(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return {std::max<int32_t>(std::min(X1, X2), 0), std::max<int32_t>(std::min(Y1, Y2), 0),
          std::min<int32_t>(std::max(X1, X2), RasterWidth - 1),
          std::min<int32_t>(std::max(Y1, Y2), RasterHeight - 1)};
}

// The pixels of C, not empty, have been drawn into. Most calls fall inside the
// rectangle the last one went into: glyph rows, the lines of a box being filled.
inline void MarkDrawn(const Clipped& C) {
  if (Drawn.Count > 0) {
    const SurfaceRect& Last = Drawn.Rects[Drawn.Count - 1];
    if (C.X1 >= Last.X1 && C.X2 <= Last.X2 && C.Y1 >= Last.Y1 && C.Y2 <= Last.Y2) return;
  }
  AddDirtyRect(Drawn, {int16_t(C.X1), int16_t(C.Y1), int16_t(C.X2), int16_t(C.Y2)});
}

}  // namespace

// The rectangle R goes into is put last, where the next one looks first.
void AddDirtyRect(SurfaceDirtyRects& List, const SurfaceRect& R) {
  int Into = -1;
  for (int I = List.Count - 1; I >= 0 && Into < 0; --I)
    if (WorthOne(List.Rects[I], R)) Into = I;
  if (Into < 0 && List.Count < SurfaceDirtyMax) {
    List.Rects[List.Count++] = R;
    return;
  }
  if (Into < 0) {
    Into = 0;
    for (int I = 1; I < List.Count; ++I)
      if (AddedArea(List.Rects[I], R) < AddedArea(List.Rects[Into], R)) Into = I;
  }
  SurfaceRect Grown = Union(List.Rects[Into], R);
  List.Rects[Into] = List.Rects[--List.Count];
  // Grown, it may now be worth one with others.
  for (int I = 0; I < List.Count;) {
    if (WorthOne(List.Rects[I], Grown)) {
      Grown = Union(Grown, List.Rects[I]);
      List.Rects[I] = List.Rects[--List.Count];
      I = 0;
    } else {
      ++I;
    }
  }
  List.Rects[List.Count++] = Grown;
}

SurfaceDirtyRects TakeSurfaceDirtyRects() {
  const SurfaceDirtyRects Taken = Drawn;
  Drawn.Count = 0;
  return Taken;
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
  MarkDrawn({0, 0, RasterWidth - 1, RasterHeight - 1});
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
  const Clipped C = ClipToRaster(X, Y, X, Y);
  if (C.Empty()) return;
  SurfaceRaster[Y][X] = ColourIndex(Colour);
  MarkDrawn(C);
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
  const Clipped C = ClipToRaster(Left, Y, Right, Y);
  if (C.Empty()) return;
  const int32_t From = C.X1, To = C.X2;
  uint8_t* Row = SurfaceRaster[Y];
  MarkDrawn(C);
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
[[gnu::noinline]] void VerticalRun(int16_t X, int16_t Y1, int16_t Y2, uint8_t Index,
                                   uint16_t Mask) {
  const Clipped C = ClipToRaster(X, Y1, X, Y2);
  if (C.Empty()) return;
  MarkDrawn(C);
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
  const Clipped C = ClipToRaster(Xa, Ya, Xb, Yb);
  if (C.Empty()) return;
  MarkDrawn(C);
  const int32_t Dx = Xb - Xa, Dy = -std::abs(Yb - Ya), Sy = Yb > Ya ? 1 : -1;
  int32_t Err = Dx + Dy;
  for (int32_t K = 0;; ++K) {
    if (Xa >= 0 && Xa < RasterWidth && Ya >= 0 && Ya < RasterHeight &&
        (Mask & (0x8000u >> (K & 15))))
      SurfaceRaster[Ya][Xa] = Index;
    if (Xa == Xb && Ya == Yb) break;
    int32_t E2 = 2 * Err;
    if (E2 >= Dy) {
      Err += Dy;
      Xa += 1;
    }
    if (E2 <= Dx) {
      Err += Dx;
      Ya += Sy;
    }
  }
}

}  // namespace

// Horizontal lines, every glyph row among them, stay in here; the rarer kinds are
// calls of their own, so that this path stays short.
void DrawLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour, int16_t Style) {
  const uint16_t Mask = uint16_t(Style);
  if (Mask == 0) return;
  const uint8_t Index = ColourIndex(Colour);
  if (Y1 == Y2) HorizontalRun(std::min(X1, X2), std::max(X1, X2), Y1, Index, Mask);
  else if (X1 == X2) VerticalRun(X1, Y1, Y2, Index, Mask);
  else SlantedLine(X1, Y1, X2, Y2, Index, Mask);
}

void DrawBox(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour) {
  DrawLine(X1, Y1, X2, Y1, Colour, -1);
  DrawLine(X1, Y2, X2, Y2, Colour, -1);
  DrawLine(X1, Y1, X1, Y2, Colour, -1);
  DrawLine(X2, Y1, X2, Y2, Colour, -1);
}

void FillBox(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t Colour) {
  const Clipped C = ClipToRaster(X1, Y1, X2, Y2);
  if (C.Empty()) return;
  const int32_t Left = C.X1, Right = C.X2, Top = C.Y1, Bottom = C.Y2;
  const uint8_t Index = ColourIndex(Colour);
  MarkDrawn(C);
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
