/*
 * Runs the real start-up on the small fixture data and probes single pixels of the desktop it
 * leaves. The fixture's one-pixel glyphs make the label predictable: ink at x = 3 and, one advance
 * of 8 further, at x = 11.
 */
#include <gtest/gtest.h>

#include "platform/surface.h"
#include "shell/shell.h"
#include "support/desktop_fixture.h"

namespace {

TEST(Chrome, TaskBandAndFilesButtonAfterStartUp) {
  ResetTarn();
  ScratchDir Dir;
  WriteDesktopData(Dir);
  ASSERT_FALSE(RunToStop(StartUp));
  const struct {
    int X, Y, Colour;
  } Cases[] = {
      {639, 470, 15},
      {300, 461, 7},
      {0, 460, 15},
      {639, 479, 15},
      {0, 459, 14},
      {322, 20, 2},
      {321, 19, 4},
      {320, 18, 15},
      {323, 0, 14},
      {0, 20, 2},
      {0, 19, 4},
      {322, 0, 2},
      {321, 20, 2},
      {323, 20, 14},
      {0, 21, 14},
      // The "Files" label: every glyph of the fixture font inks its top-left pixel.
      {3, 3, 0},
      {11, 3, 0},
      {4, 3, 15},
  };
  for (auto C : Cases) EXPECT_EQ(SurfaceRaster[C.Y][C.X], C.Colour) << C.X << "," << C.Y;
}

TEST(Chrome, AMissingFontLeavesTheButtonWithoutALabel) {
  ResetTarn();
  ScratchDir Dir;
  WriteDesktopData(Dir);
  std::filesystem::remove(Dir.Path() / "fonts/mssans.fnt");
  ASSERT_FALSE(RunToStop(StartUp));
  // Where the label's first glyph would put colour 0 the button's own 15 shows, while its edge at
  // (100, 19) is drawn as usual.
  EXPECT_EQ(SurfaceRaster[3][3], 15);
  EXPECT_EQ(SurfaceRaster[19][100], 4);
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "fonts/mssans.fnt"));
}

}  // namespace
