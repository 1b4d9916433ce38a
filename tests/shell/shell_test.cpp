#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "devices/mouse.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "support/tarn_test.h"
#include "text/font.h"
#include "wm/desk.h"
#include "wm/windows.h"

namespace {

// The real start-up on the shipped data, in a scratch copy of it.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    Dir.CopyShippedData();
  }
  ScratchDir Dir;
};

TEST_F(ShellTest, StartUpPrintsTheBannerAndFillsTheDesktop) {
  ASSERT_FALSE(RunToStop(StartUp));
  EXPECT_EQ(HeadlessConsoleText, "Tarn 0.4a BETA BETA\r\nLoading...\r\n");
  EXPECT_TRUE(GraphicsShown);
  EXPECT_EQ(DeskColor, 14);
  EXPECT_EQ(SurfaceRaster[240][620], 14);
  EXPECT_EQ(MouseCode.size(), 57u);
}

// The main loop itself pumps the host, once at the start of each pass; start-up
// does not.
TEST_F(ShellTest, EachPassOfTheMainLoopPumpsTheHostOnce) {
  ASSERT_FALSE(RunToStop(StartUp));
  EXPECT_EQ(HeadlessPumps, 0);
  ASSERT_FALSE(RunToStop([] {
    for (int I = 0; I < 3; ++I) MainLoopPass();
  }));
  EXPECT_EQ(HeadlessPumps, 3);
}

TEST_F(ShellTest, EscEndsWithTheDitherAndShutdownComplete) {
  ASSERT_FALSE(RunToStop(StartUp));
  const uint8_t Before00 = SurfaceRaster[0][0], Before10 = SurfaceRaster[0][1];
  PushKey(EscKey);
  auto Code = RunToStop([] {
    for (int I = 0; I < 3; ++I) MainLoopPass();
  });
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_FALSE(GraphicsShown);
  EXPECT_EQ(HeadlessConsoleText, "Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n");
  // Both x and y odd: colour 0; any even coordinate keeps its colour.
  EXPECT_EQ(SurfaceRaster[0][0], Before00);
  EXPECT_EQ(SurfaceRaster[0][1], Before10);
  EXPECT_EQ(SurfaceRaster[1][1], 0);
  EXPECT_EQ(SurfaceRaster[479][639], 0);
  EXPECT_EQ(SurfaceRaster[240][620], 14);
  EXPECT_EQ(SurfaceRaster[241][621], 0);
}

TEST_F(ShellTest, OneKeyAPassAndExtendedKeysNeverEndTheProgram) {
  ASSERT_FALSE(RunToStop(StartUp));
  const std::string Up("\0H", 2), F1("\0;", 2), Zero("\0\x1b", 2);
  for (const std::string& K : {Up, F1, Zero, std::string("a"), std::string("\r")}) PushKey(K);
  PushKey(EscKey);
  // Five keys are taken in five passes; the Esc queued behind them ends the sixth.
  for (int Pass = 1; Pass <= 5; ++Pass) {
    ASSERT_FALSE(RunToStop(MainLoopPass)) << "pass " << Pass;
    EXPECT_EQ(KeyWaiting(), true);
  }
  auto Code = RunToStop(MainLoopPass);
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
}

TEST_F(ShellTest, ADisplayThatCannotOpenStopsUnderTheBanner) {
  HeadlessDisplayFails = true;
  auto Code = RunToStop(StartUp);
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(HeadlessConsoleText.rfind("Tarn 0.4a BETA BETA\r\nLoading...\r\n\r\nIllegal function "
                                      "call in module TARN040  at address ",
                                      0),
            0u)
      << HeadlessConsoleText;
}

}  // namespace

namespace {

// A pass on the shipped data opens, reads and closes both content files and window
// 2's font: open, fstat, one read and close each, and nothing more.
TEST_F(ShellTest, APassCostsFourHostCallsAFile) {
  ASSERT_FALSE(RunToStop(StartUp));
  ASSERT_FALSE(RunToStop(MainLoopPass));
  const uint64_t Before = FileHostCalls;
  ASSERT_FALSE(RunToStop(MainLoopPass));
  EXPECT_EQ(FileHostCalls - Before, 12u);
}

// The "Files" label is the only text drawn before the first pass. A fault in its
// font is held back there as a save in progress, so the passes draw the button
// again until the grace has passed, and the stop is made then, as for any file.
TEST_F(ShellTest, AFaultInTheLabelsFontAtStartUpStopsOnceItsGraceHasPassed) {
  const std::string Shipped = Dir.Read("fonts/mssans.fnt");
  std::unique_ptr<ScratchDir> Case;
  auto Record = [](uint8_t Code) { return size_t(2 + 8 * GlyphIndex(Code)); };
  auto Patched = [&](size_t At, std::string Bytes) {
    std::string F = Shipped;
    F.replace(At, Bytes.size(), Bytes);
    return F;
  };
  const std::string None = "None\r\n";
  const struct {
    const char* Why;
    std::function<void()> Break;
    const char* Message;
  } Cases[] = {
      {"a font of two bytes", [&] { Case->Write("fonts/mssans.fnt", std::string("\0\1", 2)); },
       "Bad record number"},
      {"cut inside its record table",
       [&] { Case->Write("fonts/mssans.fnt", Shipped.substr(0, Record('F') + 3)); },
       "Bad record number"},
      {"F's bitmap at position 0",
       [&] { Case->Write("fonts/mssans.fnt", Patched(Record('F') + 4, std::string(4, '\0'))); },
       "Bad record number"},
      {"s with -1 rows",
       [&] { Case->Write("fonts/mssans.fnt", Patched(Record('s') + 2, "\xFF\xFF")); },
       "Subscript out of range"},
      {"no fonts folder, no text to show",
       [&] {
         std::filesystem::remove_all(Case->Path() / "fonts");
         Case->Write("info.twc", None);
         Case->Write("app2.twc", None);
       },
       "Path not found"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    ResetTarn();
    Case.reset();
    Case = std::make_unique<ScratchDir>();
    Case->CopyShippedData();
    C.Break();
    // What tarn-shot shows of these files: it reads each once, with no grace.
    FailureGrace = 0;
    ASSERT_TRUE(RunToStop(StartUp));
    const std::vector<uint8_t> Shot(&SurfaceRaster[0][0],
                                    &SurfaceRaster[0][0] + sizeof SurfaceRaster);
    const std::string ShotConsole = HeadlessConsoleText;
    ResetTarn();
    ASSERT_FALSE(RunToStop(StartUp)) << HeadlessConsoleText;
    for (int64_t At : {0, 16, 250, 499}) {
      HeadlessClock = At;
      ASSERT_FALSE(RunToStop(MainLoopPass)) << At << ": " << HeadlessConsoleText;
    }
    EXPECT_TRUE(FailureHeld());
    HeadlessClock = 500;
    auto Code = RunToStop(MainLoopPass);
    ASSERT_TRUE(Code);
    EXPECT_EQ(*Code, 0);
    EXPECT_EQ(LastFatalMessage(), C.Message);
    // Start-up waited at the label: the report stands over the desktop with no
    // window drawn, the picture tarn-shot gives.
    EXPECT_EQ(HeadlessConsoleText, ShotConsole);
    EXPECT_TRUE(std::equal(Shot.begin(), Shot.end(), &SurfaceRaster[0][0]))
        << "the picture under the report differs from tarn-shot's";
  }
}

// A label font caught half saved at start-up: the first pass after it is whole
// draws the button with its label, and nothing is held any more.
TEST_F(ShellTest, TheLabelIsDrawnOnceItsFontIsWholeAgain) {
  ASSERT_FALSE(RunToStop(StartUp));
  std::vector<uint8_t> Whole(&SurfaceRaster[0][0], &SurfaceRaster[21][0]);
  ResetTarn();
  const std::string Font = Dir.Read("fonts/mssans.fnt");
  Dir.Write("fonts/mssans.fnt", Font.substr(0, 100));
  ASSERT_FALSE(RunToStop(StartUp));
  EXPECT_FALSE(std::equal(Whole.begin(), Whole.end(), &SurfaceRaster[0][0]));
  HeadlessClock = 16;
  ASSERT_FALSE(RunToStop(MainLoopPass));
  EXPECT_TRUE(FailureHeld());
  HeadlessClock = 32;
  Dir.Write("fonts/mssans.fnt", Font);
  ASSERT_FALSE(RunToStop(MainLoopPass));
  EXPECT_FALSE(FailureHeld());
  EXPECT_TRUE(std::equal(Whole.begin(), Whole.end(), &SurfaceRaster[0][0]));
  HeadlessClock = 5000;
  EXPECT_FALSE(RunToStop(MainLoopPass));
}

// Start-up held at a label whose font was cut short goes on once the font is whole:
// the windows are drawn after the label, and the picture is start-up's own.
TEST_F(ShellTest, StartUpHeldAtTheLabelDrawsTheWindowsOnceItsFontIsWhole) {
  ASSERT_FALSE(RunToStop(StartUp));
  const std::vector<uint8_t> Whole(&SurfaceRaster[0][0],
                                   &SurfaceRaster[0][0] + sizeof SurfaceRaster);
  ResetTarn();
  const std::string Font = Dir.Read("fonts/mssans.fnt");
  Dir.Write("fonts/mssans.fnt", Font.substr(0, 100));
  ASSERT_FALSE(RunToStop(StartUp));
  HeadlessClock = 16;
  ASSERT_FALSE(RunToStop(MainLoopPass));
  EXPECT_EQ(WinX1[1], 0) << "a window was set up before the label was drawn";
  EXPECT_TRUE(FilesLabelAwaited());
  Dir.Write("fonts/mssans.fnt", Font);
  HeadlessClock = 32;
  ASSERT_FALSE(RunToStop(MainLoopPass));
  EXPECT_FALSE(FilesLabelAwaited());
  EXPECT_EQ(ActiveWin, 2);
  EXPECT_TRUE(std::equal(Whole.begin(), Whole.end(), &SurfaceRaster[0][0]));
}

// A label font that is missing, empty or no font at start-up draws no label and is
// no fault; written whole within the grace, it is drawn; left as it is, nothing
// more happens.
TEST_F(ShellTest, ALabelFontWrittenWholeWithinTheGraceIsDrawn) {
  ASSERT_FALSE(RunToStop(StartUp));
  // The button's rows, the label in them.
  const std::vector<uint8_t> Whole(&SurfaceRaster[0][0], &SurfaceRaster[21][0]);
  const std::string Font = Dir.Read("fonts/mssans.fnt");
  const struct {
    const char* Why;
    std::function<void()> Break;
  } Cases[] = {
      {"missing", [&] { std::filesystem::remove(Dir.Path() / "fonts/mssans.fnt"); }},
      {"empty", [&] { Dir.Write("fonts/mssans.fnt", ""); }},
      {"a wrong header", [&] { Dir.Write("fonts/mssans.fnt", "XX" + Font.substr(2)); }},
  };
  for (const auto& C : Cases) {
    for (const bool Mended : {true, false}) {
      SCOPED_TRACE(std::string(C.Why) + (Mended ? ", written whole at 250 ms" : ", left so"));
      ResetTarn();
      C.Break();
      ASSERT_FALSE(RunToStop(StartUp));
      EXPECT_EQ(ActiveWin, 2) << "start-up waited for a font that is no fault";
      EXPECT_FALSE(std::equal(Whole.begin(), Whole.end(), &SurfaceRaster[0][0]));
      HeadlessClock = 16;
      ASSERT_FALSE(RunToStop(MainLoopPass));
      EXPECT_TRUE(FilesLabelAwaited());
      if (Mended) Dir.Write("fonts/mssans.fnt", Font);
      HeadlessClock = 250;
      ASSERT_FALSE(RunToStop(MainLoopPass));
      EXPECT_EQ(std::equal(Whole.begin(), Whole.end(), &SurfaceRaster[0][0]), Mended);
      EXPECT_EQ(FilesLabelAwaited(), !Mended);
      HeadlessClock = 500;
      ASSERT_FALSE(RunToStop(MainLoopPass));
      EXPECT_FALSE(FilesLabelAwaited());
      // Past the grace the label is no longer looked for.
      Dir.Write("fonts/mssans.fnt", Font);
      HeadlessClock = 600;
      ASSERT_FALSE(RunToStop(MainLoopPass));
      EXPECT_EQ(std::equal(Whole.begin(), Whole.end(), &SurfaceRaster[0][0]), Mended);
      EXPECT_FALSE(RunToStop(MainLoopPass));
      C.Break();
    }
  }
  Dir.Write("fonts/mssans.fnt", Font);
}

}  // namespace
