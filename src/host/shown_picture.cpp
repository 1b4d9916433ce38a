/*
 * Compares the live palette, pointer and console text with copies taken by the last NoteShown. The
 * change tests and AddPointerBoxes must run before NoteShown, which overwrites the old state they
 * rely on. NoteShown leaves ShownRaster to the host.
 */
#include "host/shown_picture.h"

#include <algorithm>
#include <cstring>
#include <string>

uint8_t ShownRaster[RasterHeight][RasterWidth];

namespace {

uint8_t ShownPalette[16][3];
bool ShownPointer;
int16_t ShownPointerX, ShownPointerY;
std::string ShownOverlay;

// Corners are inclusive, hence the - 1. Clamping both keeps at least one pixel: at X = RasterWidth
// - 1 the box is one column wide.
SurfaceRect PointerBox(int X, int Y) {
  return {int16_t(std::clamp(X, 0, RasterWidth - 1)), int16_t(std::clamp(Y, 0, RasterHeight - 1)),
          int16_t(std::clamp(X + PointerWidth - 1, 0, RasterWidth - 1)),
          int16_t(std::clamp(Y + PointerHeight - 1, 0, RasterHeight - 1))};
}

}  // namespace

bool PointerChangedSinceShown() {
  if (ShownPointer != MouseDriverVisible()) return true;
  // A pointer hidden then and now counts as unchanged, even if it moved.
  return ShownPointer && (ShownPointerX != MouseDriverX || ShownPointerY != MouseDriverY);
}

bool PaletteOrOverlayChangedSinceShown() {
  return ShownOverlay != ConsoleOverlay ||
         std::memcmp(ShownPalette, SurfacePalette, sizeof ShownPalette) != 0;
}

void AddPointerBoxes(SurfaceDirtyRects& Parts) {
  if (ShownPointer) AddDirtyRect(Parts, PointerBox(ShownPointerX, ShownPointerY));
  if (MouseDriverVisible()) AddDirtyRect(Parts, PointerBox(MouseDriverX, MouseDriverY));
}

void NoteShown() {
  std::memcpy(ShownPalette, SurfacePalette, sizeof ShownPalette);
  ShownPointer = MouseDriverVisible();
  ShownPointerX = MouseDriverX;
  ShownPointerY = MouseDriverY;
  ShownOverlay = ConsoleOverlay;
}

// Each component is cast to 32 bits unsigned before its shift.
void PaletteWords(uint32_t (&Words)[16], int RedShift, int BlueShift) {
  for (int I = 0; I < 16; ++I)
    Words[I] = 0xFF000000u | uint32_t(WidenComponent(SurfacePalette[I][0])) << RedShift |
               uint32_t(WidenComponent(SurfacePalette[I][1])) << 8 |
               uint32_t(WidenComponent(SurfacePalette[I][2])) << BlueShift;
}
