// Tarn's own work on the headless backend, each figure beside a floor that does
// only what cannot be avoided: the main loop pass beside opening and reading its
// three files and writing its glyph rows, FillBox and a drag step beside memset of the same bytes,
// the text renderer beside writing the same glyph rows straight from memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "text/font.h"
#include "text/render.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace {

// The text, place and font of a content file, read with Tarn's own field reader.
struct Content {
  std::string Text;
  int16_t OffsetX = 0, OffsetY = 0, Colour = 0;
  std::string Font;
};

Content ReadContent(const std::string& File) {
  Content C;
  const int16_t N = FreeFileNumber();
  OpenInput(File, N);
  InputString(N);  // the kind
  C.Text = InputString(N);
  C.OffsetX = InputInteger(N);
  C.OffsetY = InputInteger(N);
  C.Colour = InputInteger(N);
  C.Font = InputString(N);
  CloseFile({N});
  return C;
}

std::string UnixPath(std::string Name) {
  for (char& Ch : Name)
    if (Ch == '\\') Ch = '/';
  return Name;
}

// The two content files and the active window's font.
std::vector<std::string> FloorFiles;

void RunPass(benchmark::State& State) {
  try {
    MainLoopPass();
  } catch (const HeadlessStop&) {
    State.SkipWithError(("the pass stopped the program: " + HeadlessConsoleText).c_str());
  }
}

void BM_MainLoopPass(benchmark::State& State) {
  for (auto _ : State) RunPass(State);
  if (ActiveWin != 2 || Dragging != 0) State.SkipWithError("the pass did not draw window 2's text");
}
BENCHMARK(BM_MainLoopPass);

void BM_FillBoxRaster(benchmark::State& State) {
  int16_t Colour = 0;
  for (auto _ : State) {
    FillBox(0, 0, 639, 479, Colour);
    Colour = int16_t((Colour + 1) & 15);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(sizeof SurfaceRaster));
}
BENCHMARK(BM_FillBoxRaster);

void BM_MemsetRaster(benchmark::State& State) {
  int Colour = 0;
  for (auto _ : State) {
    std::memset(SurfaceRaster, Colour, sizeof SurfaceRaster);
    Colour = (Colour + 1) & 15;
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(sizeof SurfaceRaster));
}
BENCHMARK(BM_MemsetRaster);

// Window 1's start-up rectangle, 351 x 151 pixels with its borders.
constexpr int16_t DragX1 = 50, DragY1 = 50, DragX2 = 400, DragY2 = 200;

// One step of a drag as HandleDrag takes it: the old outline erased, the window
// moved one pixel (right, then back), the new outline filled and drawn.
void BM_DragStep(benchmark::State& State) {
  const int16_t Saved[4] = {WinX1[1], WinY1[1], WinX2[1], WinY2[1]};
  WinX1[1] = DragX1, WinY1[1] = DragY1, WinX2[1] = DragX2, WinY2[1] = DragY2;
  int16_t Step = 1;
  for (auto _ : State) {
    DragOutline(1, 0);
    WinX1[1] = int16_t(WinX1[1] + Step);
    WinX2[1] = int16_t(WinX2[1] + Step);
    Step = int16_t(-Step);
    DragOutline(1, 1);
    benchmark::ClobberMemory();
  }
  WinX1[1] = Saved[0], WinY1[1] = Saved[1], WinX2[1] = Saved[2], WinY2[1] = Saved[3];
}
BENCHMARK(BM_DragStep);

// The bytes a drag step must write: the window's area, row by row.
void BM_DragFloor(benchmark::State& State) {
  int Colour = 0;
  for (auto _ : State) {
    for (int Y = DragY1; Y <= DragY2; ++Y)
      std::memset(&SurfaceRaster[Y][DragX1], Colour, DragX2 - DragX1 + 1);
    Colour ^= 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DragFloor);

// app2.twc's text, drawn where window 2 shows it, and its glyph rows.
Content App2;
int16_t App2X, App2Y;
struct GlyphRow {
  int32_t X, Y;
  uint16_t Mask;
};
std::vector<GlyphRow> App2Rows;

// The glyph rows DrawText draws for the text: every row of every glyph but the
// space, placed by the glyph advances and the line height, from the font file.
void CollectRows() {
  const int16_t Font = OpenFont(App2.Font);
  if (Font == 0) {
    std::fprintf(stderr, "no font %s\n", App2.Font.c_str());
    std::exit(1);
  }
  const int32_t Length = int32_t(App2.Text.size());
  int32_t PenX = App2X, PenY = App2Y;
  std::vector<uint16_t> Masks;
  for (int32_t At = 0; At < Length;) {
    const TextStep Step = NextTextStep(App2.Text, Length, At);
    if (Step.Kind == TextStep::LineBreak) {
      PenX = App2X;
      PenY += ReadGlyphRecord(Font, LineHeightGlyph).Rows;
    } else if (Step.Kind == TextStep::Glyph) {
      const GlyphRecord G = ReadGlyphRecord(Font, Step.Value);
      if (Step.Value != SpaceGlyph) {
        SeekBitmap(Font, G);
        ReadRowMasks(Font, G.Rows, Masks);
        for (int32_t R = 0; R < G.Rows; ++R) App2Rows.push_back({PenX, PenY + R, Masks[size_t(R)]});
      }
      PenX += G.Advance;
    }
  }
  CloseAllFiles();
}

void BM_DrawTextApp2(benchmark::State& State) {
  for (auto _ : State) {
    int16_t X = App2X, Y = App2Y, Colour = App2.Colour, Attr = 0;
    std::string Font = App2.Font;
    DrawText(App2.Text, X, Y, Colour, Font, Attr);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(App2Rows.size()));
}
BENCHMARK(BM_DrawTextApp2);

// The same rows written from memory with a plain loop, 17 pixels each, bit 15 for
// the first and last.
void WriteGlyphRows() {
  for (const GlyphRow& Row : App2Rows) {
    if (Row.Y < 0 || Row.Y >= RasterHeight) continue;
    uint8_t* Line = SurfaceRaster[Row.Y];
    for (int32_t K = 0; K < 17; ++K) {
      const int32_t X = Row.X + K;
      if (X >= 0 && X < RasterWidth && (Row.Mask & (0x8000u >> (K & 15)))) Line[X] = 0;
    }
  }
}

void BM_GlyphRowFloor(benchmark::State& State) {
  for (auto _ : State) {
    WriteGlyphRows();
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(App2Rows.size()));
}
BENCHMARK(BM_GlyphRowFloor);

// What a pass cannot do without: the two content files and the active window's
// font, each opened, read in one call and closed with plain system calls, and the
// glyph rows of window 2's text written.
void BM_MainLoopFloor(benchmark::State& State) {
  static uint8_t Buffer[1 << 20];
  for (auto _ : State) {
    for (const std::string& Name : FloorFiles) {
      const int Fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
      if (Fd < 0) {
        State.SkipWithError(("cannot open " + Name).c_str());
        return;
      }
      benchmark::DoNotOptimize(read(Fd, Buffer, sizeof Buffer));
      close(Fd);
    }
    WriteGlyphRows();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MainLoopFloor);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // A scratch copy of data/, as the desktop runs in it.
  namespace fs = std::filesystem;
  std::string Templ = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
  if (!mkdtemp(Templ.data())) return 1;
  const fs::path Scratch = Templ;
  fs::copy(fs::path(TARN_SOURCE_DIR) / "data", Scratch, fs::copy_options::recursive);
  fs::current_path(Scratch);

  try {
    StartUp();
    App2 = ReadContent("app2.twc");
    FloorFiles = {"info.twc", "app2.twc", UnixPath(FontPath(App2.Font))};
    App2X = int16_t(WinX1[2] + App2.OffsetX + 2);
    App2Y = int16_t(WinY1[2] + App2.OffsetY + 20);
    CollectRows();
    benchmark::AddCustomContext("glyph_rows", std::to_string(App2Rows.size()));
  } catch (const HeadlessStop&) {
    std::fprintf(stderr, "start-up stopped: %s\n", HeadlessConsoleText.c_str());
    return 1;
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(Scratch);
  return 0;
}
