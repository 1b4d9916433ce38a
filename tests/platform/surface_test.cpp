/*
 * Draws through the surface functions and compares the raster with pixels worked out by hand.
 * Tests on SurfaceTest begin with a reset process and an open surface; Inked() then lists whatever
 * is not colour 0, so that a stray pixel fails a comparison as surely as a missing one. The raster
 * is shared global state, so a test that needs a blank start again wipes it with memset. The last
 * test opens the surface itself, because there the opening has to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/surface.h"
#include "support/tarn_test.h"

namespace {

struct Pixel {
  int16_t X, Y;
};

// Every pixel that differs from colour 0 after the drawing, in raster order.
std::vector<std::pair<int, int>> Inked() {
  std::vector<std::pair<int, int>> Out;
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X)
      if (SurfaceRaster[Y][X] != 0) Out.push_back({X, Y});
  return Out;
}

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    OpenGraphics();
  }
};

struct LineCase {
  const char* Name;
  int16_t X1, Y1, X2, Y2;
  uint16_t Style;
  std::vector<std::pair<int, int>> Expected;
};

// The style is read from bit 15 down, one bit a pixel, and starts over after 16. With 0x8001 from
// x = 10, offsets 0, 15 and 16 are set, giving 10, 25 and 26; from -3 with 0x8000, offset 16 lands
// on 13, so clipping must not restart the pattern.
TEST_F(SurfaceTest, LinesAndStylesClipAndAnchorAtTheStart) {
  const LineCase Cases[] = {
      {"one point, bit 15 set", 5, 5, 5, 5, 0x8000, {{5, 5}}},
      {"one point, bit 15 clear", 5, 5, 5, 5, 0x7FFF, {}},
      {"17 pixels with 0x8001", 10, 3, 26, 3, 0x8001, {{10, 3}, {25, 3}, {26, 3}}},
      {"given right to left, same pixels", 26, 3, 10, 3, 0x8001, {{10, 3}, {25, 3}, {26, 3}}},
      {"style 0 draws nothing", 0, 0, 639, 0, 0x0000, {}},
      {"start off the left keeps its anchor", -3, 7, 13, 7, 0x8000, {{13, 7}}},
      {"reaches x = 640 and stops at 639", 637, 1, 640, 1, 0xFFFF, {{637, 1}, {638, 1}, {639, 1}}},
      {"vertical pattern runs from the first point",
       2,
       20,
       2,
       3,
       0xC000,
       {{2, 19}, {2, 20}, {2, 4}, {2, 3}}},
      {"wholly below the raster", 0, 480, 100, 480, 0xFFFF, {}},
      {"vertical wholly right of the raster", 640, 0, 640, 10, 0xFFFF, {}},
  };
  for (const LineCase& C : Cases) {
    std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
    DrawLine(C.X1, C.Y1, C.X2, C.Y2, 9, int16_t(C.Style));
    auto Expected = C.Expected;
    // Inked() lists row by row, so the hand-written pixels are put in that order, y before x.
    std::sort(Expected.begin(), Expected.end(), [](auto A, auto B) {
      return A.second != B.second ? A.second < B.second : A.first < B.first;
    });
    EXPECT_EQ(Inked(), Expected) << C.Name;
  }
}

TEST_F(SurfaceTest, ClearStyleBitsLeaveThePictureAsItWas) {
  FillBox(0, 0, 20, 0, 3);
  DrawLine(0, 0, 16, 0, 12, int16_t(0xAAAA));
  for (int X = 0; X <= 16; ++X) EXPECT_EQ(SurfaceRaster[0][X], (X % 2 == 0) ? 12 : 3) << X;
}

// The low byte of the colour counts, and what is then above 15 becomes 15: 263 gives 7, 256 gives
// 0, and -2 gives 254 and so 15.
TEST_F(SurfaceTest, ColourRule) {
  const struct {
    int16_t Colour;
    uint8_t Index;
  } Cases[] = {{0, 0},   {7, 7},   {15, 15},  {16, 15}, {-1, 15},
               {256, 0}, {-2, 15}, {255, 15}, {263, 7}};
  for (auto C : Cases) {
    PutPixel(1, 1, C.Colour);
    EXPECT_EQ(SurfaceRaster[1][1], C.Index) << C.Colour;
  }
}

TEST_F(SurfaceTest, BoxesClipToTheirOwnPixels) {
  FillBox(10, 10, 5, 5, 4);  // corners swapped
  int Count = 0;
  for (auto [X, Y] : Inked()) {
    EXPECT_TRUE(X >= 5 && X <= 10 && Y >= 5 && Y <= 10);
    ++Count;
  }
  // Both corners belong to the box: 5 to 10 is 6 pixels each way, and 6 * 6 = 36.
  EXPECT_EQ(Count, 36);

  std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
  FillBox(-20, 0, -1, 100, 4);
  FillBox(0, -20, 100, -1, 4);
  FillBox(640, 0, 700, 100, 4);
  FillBox(0, 480, 100, 600, 4);
  PutPixel(-1, 0, 4);
  PutPixel(0, 480, 4);
  EXPECT_TRUE(Inked().empty());

  DrawBox(-5, -5, 2, 2, 6);  // only the right and bottom sides are on the raster
  const std::vector<std::pair<int, int>> Expected = {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(Inked(), Expected);
}

TEST_F(SurfaceTest, OpenGraphicsClearsAndLoadsTheDefaultPalette) {
  FillBox(0, 0, 639, 479, 5);
  SetPaletteEntry(3, 1, 2, 3);
  OpenGraphics();
  EXPECT_TRUE(Inked().empty());
  EXPECT_EQ(0, std::memcmp(SurfacePalette, DefaultPalette, sizeof SurfacePalette));
  EXPECT_EQ(Foreground, 15);
  const uint8_t Seven[3] = {42, 42, 42};
  EXPECT_EQ(0, std::memcmp(DefaultPalette[7], Seven, 3));
}

TEST_F(SurfaceTest, PaletteEntriesKeepSixBits) {
  // Just the low six bits stay: 64 gives 0, 100 gives 36, -1 gives 63.
  SetPaletteEntry(2, 64, 100, -1);
  EXPECT_EQ(SurfacePalette[2][0], 0);
  EXPECT_EQ(SurfacePalette[2][1], 36);
  EXPECT_EQ(SurfacePalette[2][2], 63);
  EXPECT_EQ(WidenComponent(63), 255);
  EXPECT_EQ(WidenComponent(42), 170);
  EXPECT_EQ(WidenComponent(21), 85);
  EXPECT_EQ(WidenComponent(0), 0);
}

TEST(SurfaceOpen, ADisplayThatCannotOpenStopsWithIllegalFunctionCall) {
  ResetTarn();
  // Set after the reset, which resets the headless backend as well.
  HeadlessDisplayFails = true;
  auto Code = RunToStop([] { OpenGraphics(); });
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(LastFatalMessage(), "Illegal function call");
  EXPECT_FALSE(GraphicsShown);
}

}  // namespace
