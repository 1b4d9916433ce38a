// A content file through ShowContent: the input is "info.twc", window 1 is active,
// the windows stand where start-up puts them, and fonts\ holds the shipped fonts.
// The desktop writes no files: nothing in the working directory but the content
// file itself may be created, changed or deleted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "content/content.h"
#include "fuzz/fuzz_support.h"
#include "platform/surface.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace fs = std::filesystem;

using Listing = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

// Every file in the scratch directory but the content file, with size and time.
static Listing ListFiles() {
  Listing L;
  for (const auto& E : fs::recursive_directory_iterator(FuzzScratch())) {
    const std::string Name = fs::relative(E.path(), FuzzScratch()).string();
    if (Name != "info.twc")
      L[Name] = {E.is_regular_file() ? E.file_size() : 0, E.last_write_time()};
  }
  return L;
}

static Listing Before;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeFuzzScratch();
  const fs::path Fonts = FuzzScratch() / "fonts";
  fs::create_directory(Fonts);
  for (const auto& E : fs::directory_iterator(fs::path(TARN_SOURCE_DIR) / "data" / "fonts"))
    if (E.path().extension() == ".fnt") fs::copy_file(E.path(), Fonts / E.path().filename());
  Before = ListFiles();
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
  if (ListFiles() != Before) FuzzFailure("a file in the working directory was created, changed or deleted");
  return 0;
}
