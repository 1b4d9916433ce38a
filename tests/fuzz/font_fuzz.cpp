// A font file through DrawText, with a text, a place, a colour and attributes
// chosen by the input.
// Input: x, y and colour as 16-bit little-endian words, one byte of attributes,
// the text's length as a 16-bit little-endian word, the text, then the bytes of
// the font file "fonts\f.fnt". Only the low 12 bits of the length count: no
// behaviour needs a longer text (every sum of the pen stays far inside 32 bits
// at this length too), while a font needs room past the file layer's 64 KB window,
// and 65535 glyphs of 480 rows each would take seconds to draw under the sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/surface.h"
#include "text/render.h"

namespace fs = std::filesystem;

constexpr size_t HeaderSize = 9;

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  MakeFuzzScratch(Argc, Argv);
  fs::create_directory(FuzzScratch() / "fonts");
  WriteFuzzFile("fonts/f.fnt", nullptr, 0);
  WatchFuzzScratch();
  return 0;
}

static int16_t Word(const uint8_t* P) { return int16_t(uint16_t(P[0] | P[1] << 8)); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < HeaderSize) return 0;
  const int16_t X = Word(Data), Y = Word(Data + 2), Colour = Word(Data + 4);
  const int16_t Attr = Data[6];
  const size_t TextSize = std::min<size_t>(uint16_t(Word(Data + 7)) & 0xFFF, Size - HeaderSize);
  const std::string Text(reinterpret_cast<const char*>(Data + HeaderSize), TextSize);
  const uint8_t* Font = Data + HeaderSize + TextSize;
  const size_t FontSize = Size - HeaderSize - TextSize;
  WriteFuzzFile("fonts/f.fnt", Font, FontSize);

  int16_t CallX = X, CallY = Y, CallColour = Colour, CallAttr = Attr;
  std::string Name = "f";
  const FuzzOutcome Out = RunFuzzInput([&] {
    OpenGraphics();
    DrawText(Text, CallX, CallY, CallColour, Name, CallAttr);
  });
  if (Name != "fonts\\f.fnt") FuzzFailure("the font name is not rewritten into its path");
  if (!Out.Stopped && (CallX != X || CallY != Y || CallAttr != Attr))
    FuzzFailure("DrawText changed x, y or the attribute set");
  // The renderer creates, changes and deletes no file.
  if (const std::string Change = FuzzScratchChange(); !Change.empty()) FuzzFailure(Change);
  return 0;
}
