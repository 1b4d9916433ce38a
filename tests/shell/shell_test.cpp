#include <gtest/gtest.h>

#include "devices/mouse.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "support/tarn_test.h"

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

TEST_F(ShellTest, EscEndsWithTheDitherAndShutdownComplete) {
  ASSERT_FALSE(RunToStop(StartUp));
  const uint8_t Before00 = SurfaceRaster[0][0], Before10 = SurfaceRaster[0][1];
  PushKey(EscKey);
  auto Code = RunToStop([] { for (int I = 0; I < 3; ++I) MainLoopPass(); });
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
  EXPECT_EQ(HeadlessConsoleText.rfind("Tarn 0.4a BETA BETA\r\nLoading...\r\n\r\nIllegal function call in module TARN040  at address ", 0), 0u)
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

}  // namespace
