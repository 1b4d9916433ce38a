#include <gtest/gtest.h>

#include <cstring>

#include "platform/surface.h"
#include "shell/shell.h"
#include "support/desktop_fixture.h"
#include "wm/windows.h"

namespace {

// The finished frame of (x1, y1)-(x2, y2), or -1 outside it.
int FrameColour(int X1, int Y1, int X2, int Y2, int X, int Y) {
  if (X < X1 || X > X2 || Y < Y1 || Y > Y2) return -1;
  if (X == X1 || X == X2 || Y == Y1 || Y == Y2 || Y == Y1 + 18) return 0;
  if (Y == Y1 + 1 || Y == Y1 + 19) return X == X2 - 1 ? 3 : 7;
  if (Y == Y1 + 17 || Y == Y2 - 1) return 3;
  if (X == X1 + 1) return 7;
  if (X == X2 - 1) return 3;
  if (Y <= Y1 + 16) {
    if (X == X2 - 18) return 3;
    if (X == X2 - 17) return 7;
  }
  return 15;
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    WriteDesktopData(Dir);
    OpenGraphics();
    FillBox(0, 0, 639, 479, 14);
  }
  ScratchDir Dir;
};

TEST_F(WindowsTest, AFrameRowByRow) {
  WinX1[5] = 100, WinY1[5] = 150, WinX2[5] = 300, WinY2[5] = 300;
  RedrawWindow(5);
  for (int Y = 140; Y <= 310; ++Y)
    for (int X = 90; X <= 310; ++X) {
      int Want = FrameColour(100, 150, 300, 300, X, Y);
      ASSERT_EQ(SurfaceRaster[Y][X], Want < 0 ? 14 : Want) << X << "," << Y;
    }
  // The bevel corners go to the dark side.
  EXPECT_EQ(SurfaceRaster[151][299], 3);
  EXPECT_EQ(SurfaceRaster[167][101], 3);
  EXPECT_EQ(SurfaceRaster[169][299], 3);
  EXPECT_EQ(SurfaceRaster[299][101], 3);
}

TEST_F(WindowsTest, EmptySlotsAreNotDrawnButOneXAtZeroIs) {
  WinY1[3] = 10, WinY2[3] = 100;  // x values both 0: empty
  RedrawWindow(3);
  for (int Y = 0; Y < 480; ++Y)
    for (int X = 0; X < 640; ++X) ASSERT_EQ(SurfaceRaster[Y][X], 14);
  WinX1[4] = 0, WinY1[4] = 30, WinX2[4] = 350, WinY2[4] = 200;
  RedrawWindow(4);
  EXPECT_EQ(SurfaceRaster[30][0], 0);
  EXPECT_EQ(SurfaceRaster[31][1], 7);
}

TEST_F(WindowsTest, AWindowPartlyOffTheLeftIsClipped) {
  WinX1[1] = -40, WinY1[1] = 50, WinX2[1] = 100, WinY2[1] = 120;
  RedrawWindow(1);
  for (int Y = 40; Y <= 130; ++Y)
    for (int X = 0; X <= 110; ++X) {
      int Want = FrameColour(-40, 50, 100, 120, X, Y);
      ASSERT_EQ(SurfaceRaster[Y][X], Want < 0 ? 14 : Want) << X << "," << Y;
    }
}

TEST(WindowsStartUp, WindowTwoLiesOverWindowOne) {
  ResetTarn();
  ScratchDir Dir;
  WriteDesktopData(Dir);
  ASSERT_FALSE(RunToStop(StartUp));
  EXPECT_EQ(ActiveWin, 2);
  EXPECT_EQ(WinX1[1], 50);
  EXPECT_EQ(WinY2[2], 300);
  // Where they overlap, window 2's frame wins: its outline at (100, 150), its
  // title face at (200, 160), its client face at (200, 199) over window 1's bottom edge.
  EXPECT_EQ(SurfaceRaster[150][150], 0);
  EXPECT_EQ(SurfaceRaster[160][200], 15);
  EXPECT_EQ(SurfaceRaster[199][200], 15);
  EXPECT_EQ(SurfaceRaster[200][200], 15);
  // Window 1's outline outside window 2 is still there.
  EXPECT_EQ(SurfaceRaster[200][350], 0);
}

}  // namespace
