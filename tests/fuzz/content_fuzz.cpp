// A content file through ShowContent: the input is "info.twc", window 1 is active,
// the windows stand where start-up puts them, and fonts\ holds the shipped fonts.
// The desktop writes no files: nothing in the working directory may be created,
// changed or deleted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/content.h"
#include "fuzz/fuzz_support.h"
#include "platform/surface.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  MakeFuzzScratch(Argc, Argv);
  const fs::path Fonts = FuzzScratch() / "fonts";
  fs::create_directory(Fonts);
  for (const auto& E : fs::directory_iterator(fs::path(TARN_SOURCE_DIR) / "data" / "fonts"))
    if (E.path().extension() == ".fnt") fs::copy_file(E.path(), Fonts / E.path().filename());
  WriteFuzzFile("info.twc", nullptr, 0);
  WatchFuzzScratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  WriteFuzzFile("info.twc", Data, Size);
  RunFuzzInput([] {
    OpenGraphics();
    WinX1[1] = 50, WinY1[1] = 50, WinX2[1] = 400, WinY2[1] = 200;
    WinX1[2] = 100, WinY1[2] = 150, WinX2[2] = 300, WinY2[2] = 300;
    ActiveWin = 1;
    Dragging = 0;
    ShowContent("info.twc", 1);
  });
  if (const std::string Change = FuzzScratchChange(); !Change.empty()) FuzzFailure(Change);
  return 0;
}
