// The palette file "defpal.tcr": red, green and blue for colour indices 0..15,
// one integer field each, in that order.
#include "devices/palette.h"

#include <cstdint>

#include "platform/files.h"
#include "platform/surface.h"

void LoadPalette() {
  // Left open on purpose: the first closing of all files closes it.
  OpenInput("defpal.tcr", 1);
  for (int16_t K = 0; K <= 15; ++K) {
    // One read per value, so a file that ends midway leaves entry K as it was.
    // Only the low 6 bits of each value take effect, negative ones in two's
    // complement (-1 gives 63).
    const int16_t Red = InputInteger(1) & 63;
    const int16_t Green = InputInteger(1) & 63;
    const int16_t Blue = InputInteger(1) & 63;
    SetPaletteEntry(K, Red, Green, Blue);
  }
}
