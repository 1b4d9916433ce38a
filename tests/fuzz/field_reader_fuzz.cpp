// The text field reader: a file's bytes, then InputString and InputInteger calls
// in an order the input chooses.
// Input: byte 0 is the number of calls K; bytes 1..K choose the calls in turn (an
// even byte reads a string, an odd one an integer); the bytes after them are the file.
// No file may be created, changed or deleted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/field_reader.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  MakeFuzzScratch(Argc, Argv);
  WriteFuzzFile("fields.txt", nullptr, 0);
  WatchFuzzScratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const size_t Calls = std::min<size_t>(Data[0], Size - 1);
  const uint8_t* Choices = Data + 1;
  WriteFuzzFile("fields.txt", Data + 1 + Calls, Size - 1 - Calls);
  RunFuzzInput([&] {
    OpenInput("fields.txt", 1);
    for (size_t I = 0; I < Calls; ++I) {
      if (Choices[I] & 1) {
        InputInteger(1);
      } else if (InputString(1).size() > FieldLimit) {
        FuzzFailure("a string field longer than a string may be");
      }
    }
  });
  if (const std::string Change = FuzzScratchChange(); !Change.empty()) FuzzFailure(Change);
  return 0;
}
