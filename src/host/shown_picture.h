// What a host last presented, kept to tell what changed since: the raster, the
// palette, the pointer and the console text. One host runs at a time, and each
// keeps its picture this way.
#pragma once
#include <cstdint>

#include "host/desktop_state.h"

// The raster as last presented; a host copies into it the parts it presents.
extern uint8_t ShownRaster[RasterHeight][RasterWidth];

// The pointer appeared, went or moved since it was shown.
bool PointerChangedSinceShown();
// The palette or the console text changed since shown: either covers the whole
// picture.
bool PaletteOrOverlayChangedSinceShown();
// Adds to Parts the pointer's box where it was shown and where it is now (each
// only while the pointer is visible there), clipped to the raster.
void AddPointerBoxes(SurfaceDirtyRects& Parts);
// The palette, the pointer and the console text are now as presented.
void NoteShown();

// The palette as 32-bit pixels, full alpha, red at bit RedShift, green at bit 8 and
// blue at bit BlueShift (16 and 0, or 0 and 16).
void PaletteWords(uint32_t (&Words)[16], int RedShift, int BlueShift);
