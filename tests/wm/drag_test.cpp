#include <gtest/gtest.h>

#include "devices/mouse.h"
#include "platform/mouse_driver.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "support/desktop_fixture.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace {

// The real desktop after start-up, driven pass by pass.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    WriteDesktopData(Dir);
    ASSERT_FALSE(RunToStop(StartUp));
    Pass(600, 400, false);
  }
  ScratchDir Dir;
};

TEST_F(DragTest, TitleZoneOfTheActiveWindow) {
  const struct {
    int X, Y;
    bool Grabs;
  } Cases[] = {
      {101, 151, true},  {100, 151, false}, {282, 151, false},
      {101, 167, false}, {281, 166, true},  {290, 160, false},  // the right-hand square
  };
  for (auto C : Cases) {
    SetUp();
    Pass(C.X, C.Y, true);
    EXPECT_EQ(Dragging, C.Grabs ? 1 : 0) << C.X << "," << C.Y;
    if (C.Grabs) {
      EXPECT_EQ(DragWin, 2);
    }
  }
}

TEST_F(DragTest, PressAndReleaseWithoutMoving) {
  Pass(60, 55, true);  // window 1's title, outside window 2
  EXPECT_EQ(Dragging, 1);
  EXPECT_EQ(ActiveWin, 1);
  EXPECT_FALSE(MouseDriverVisible());
  // The window gave way to a desk-coloured box outlined in 7.
  EXPECT_EQ(SurfaceRaster[50][50], 7);
  EXPECT_EQ(SurfaceRaster[60][200], 14);
  // Holding still draws nothing more.
  SurfaceRaster[60][200] = 9;
  Pass(60, 55, true);
  EXPECT_EQ(SurfaceRaster[60][200], 9);
  Pass(60, 55, false);
  EXPECT_EQ(Dragging, 0);
  EXPECT_TRUE(MouseDriverVisible());
  EXPECT_EQ(ActiveWin, 1);
  // Every window drawn again, window 1 now on top of window 2.
  EXPECT_EQ(SurfaceRaster[60][200], 15);
  EXPECT_EQ(SurfaceRaster[200][200], 0);  // window 1's bottom outline over window 2
  EXPECT_EQ(MouseDriverMaxY, 479);
}

TEST_F(DragTest, AMoveWipesTheTrailAndTheDropRedraws) {
  Pass(101, 151, true);
  Pass(201, 201, true);  // window 2 moves by 100, 50
  EXPECT_EQ(WinX1[2], 200);
  EXPECT_EQ(WinY1[2], 200);
  EXPECT_EQ(WinX2[2], 400);
  EXPECT_EQ(WinY2[2], 350);
  EXPECT_EQ(SurfaceRaster[150][100], 14);  // the old outline erased
  EXPECT_EQ(SurfaceRaster[250][150], 14);  // the old body wiped by the press
  EXPECT_EQ(SurfaceRaster[200][200], 7);   // the new outline
  Pass(201, 201, false);
  EXPECT_EQ(SurfaceRaster[200][200], 0);
  EXPECT_EQ(SurfaceRaster[201][201], 7);
  EXPECT_EQ(SurfaceRaster[250][150], 14);  // the trail needs no repair
}

TEST_F(DragTest, TheActiveWindowCoversTheTitleBarsBeneathIt) {
  // Window 2 dragged up over part of window 1's title bar.
  Pass(101, 151, true);
  Pass(151, 41, true);
  Pass(151, 41, false);
  ASSERT_EQ(WinY1[2], 40);
  ASSERT_EQ(ActiveWin, 2);
  Pass(200, 60, true);  // window 1's title zone, inside window 2: nothing
  EXPECT_EQ(Dragging, 0);
  Pass(200, 60, false);
  Pass(60, 55, true);  // the uncovered part: window 1 is grabbed and made active
  EXPECT_EQ(Dragging, 1);
  EXPECT_EQ(ActiveWin, 1);
  Pass(60, 55, false);
  EXPECT_EQ(SurfaceRaster[60][200], 15);  // window 1's title face, now on top
}

TEST_F(DragTest, APressOnTheDesktopThenAMoveOntoATitleGrabs) {
  Pass(500, 300, true);
  EXPECT_EQ(Dragging, 0);
  Pass(101, 151, true);
  EXPECT_EQ(Dragging, 1);
}

TEST_F(DragTest, FarLeftAndRegrab) {
  Pass(60, 55, true);   // DragOffX1 = 10
  Pass(-50, 55, true);  // the pointer stops at x = 0
  EXPECT_EQ(MouseX, 0);
  EXPECT_EQ(WinX1[1], -10);
  EXPECT_EQ(WinX2[1], 340);
  Pass(0, 55, false);
  EXPECT_EQ(SurfaceRaster[50][0], 0);  // the clipped outline
  EXPECT_EQ(SurfaceRaster[51][0], 7);  // title bevel at the screen's edge
  Pass(5, 60, true);                   // any visible part of the title zone grabs it again
  EXPECT_EQ(Dragging, 1);
  EXPECT_EQ(DragWin, 1);
}

TEST_F(DragTest, VerticalLimitsKeepTheWindowOffTheChrome) {
  Pass(101, 151, true);  // DragOffY1 = 1, DragOffY2 = 149
  EXPECT_EQ(MouseDriverMinY, 22);
  EXPECT_EQ(MouseDriverMaxY, 310);
  Pass(101, 0, true);
  EXPECT_EQ(WinY1[2], 21);
  Pass(101, 479, true);
  EXPECT_EQ(WinY2[2], 459);
  Pass(101, 479, false);
  EXPECT_EQ(MouseDriverMinY, 0);
  EXPECT_EQ(MouseDriverMaxY, 479);
  EXPECT_EQ(SurfaceRaster[460][50], 15);  // the task band untouched
}

}  // namespace
