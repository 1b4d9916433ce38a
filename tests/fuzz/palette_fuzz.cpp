// The palette file: the input is "defpal.tcr" as LoadPalette reads it at start-up.
// No file may be created, changed or deleted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/palette.h"
#include "fuzz/fuzz_support.h"
#include "platform/surface.h"

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  MakeFuzzScratch(Argc, Argv);
  WriteFuzzFile("defpal.tcr", nullptr, 0);
  WatchFuzzScratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  WriteFuzzFile("defpal.tcr", Data, Size);
  RunFuzzInput([] {
    OpenGraphics();
    LoadPalette();
  });
  // Whatever the file held, every register holds a 6-bit component.
  for (const auto& Entry : SurfacePalette)
    for (uint8_t Component : Entry)
      if (Component > 63) FuzzFailure("a palette component above 63");
  if (const std::string Change = FuzzScratchChange(); !Change.empty()) FuzzFailure(Change);
  return 0;
}
