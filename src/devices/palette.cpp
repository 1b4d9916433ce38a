// The palette file "defpal.tcr": red, green and blue for colour indices 0..15,
// one integer field each, in that order.
#include "devices/palette.h"

#include <cstdint>

#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/surface.h"

std::string PaletteFieldName(int Field) {
  static const char* const Component[3] = {"red", "green", "blue"};
  return std::string(Component[Field % 3]) + " of colour " + std::to_string(Field / 3);
}

// One field of the open file, named first so that a report of a fault in it names it.
static int16_t ComponentField(int Field,
                              std::source_location Where = std::source_location::current()) {
  FieldBeingRead = PaletteFieldName(Field);
  return InputInteger(1, Where);
}

void LoadPalette() {
  // Left open on purpose: the first closing of all files closes it.
  OpenInput("defpal.tcr", 1);
  for (int16_t K = 0; K <= 15; ++K) {
    // One read per value, so a file that ends midway leaves entry K as it was.
    // Only the low 6 bits of each value take effect, negative ones in two's
    // complement (-1 gives 63).
    const int16_t Red = ComponentField(3 * K) & 63;
    const int16_t Green = ComponentField(3 * K + 1) & 63;
    const int16_t Blue = ComponentField(3 * K + 2) & 63;
    SetPaletteEntry(K, Red, Green, Blue);
  }
}
