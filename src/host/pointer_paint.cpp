/*
 * Paints the arrow cell by cell, skipping cells off the raster and leaving the picture as it was
 * under any character but X and O.
 */
#include "host/pointer_paint.h"

#include "host/desktop_state.h"

void PaintPointer(uint32_t* Pixels, int Pitch, int X, int Y) {
  for (int Row = 0; Row < PointerHeight; ++Row) {
    if (Y + Row < 0 || Y + Row >= RasterHeight) continue;
    uint32_t* Line = Pixels + (Y + Row) * Pitch;
    for (int Col = 0; Col < PointerWidth; ++Col) {
      if (X + Col < 0 || X + Col >= RasterWidth) continue;
      const char C = PointerShape[Row][Col];
      if (C == 'X') Line[X + Col] = 0xFF000000;
      if (C == 'O') Line[X + Col] = 0xFFFFFFFF;
    }
  }
}
