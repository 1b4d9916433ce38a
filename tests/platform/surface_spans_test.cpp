// Styled runs are written eight pixels at a time and full-width boxes as one span;
// both must set exactly the pixels the per-pixel rules give, and nothing beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/surface.h"
#include "support/tarn_test.h"

namespace {

class SurfaceSpans : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    OpenGraphics();
  }
};

struct RunCase {
  int16_t X1, X2, Y;
  uint16_t Style;
};

TEST_F(SurfaceSpans, StyledHorizontalRunsMatchThePixelRule) {
  const RunCase Cases[] = {
      {10, 26, 5, 0x8001},     // a glyph row: two blocks of eight and one pixel
      {3, 10, 5, 0xFF00},      // exactly one block
      {3, 9, 5, 0xAAAA},       // shorter than a block
      {-5, 644, 7, 0xA5C3},    // clipped at both ends, the anchor off the raster
      {-13, 20, 9, 0x1234},    // a start off the raster that is no multiple of 8
      {600, 639, 11, 0xF0F0},  // the last block ends on the last column
      {631, 650, 13, 0x8421}, {700, 20, 15, 0x3C3C},  // given right to left
      {0, 639, 479, 0x0001},
  };
  for (const RunCase& C : Cases) {
    std::memset(SurfaceRaster, 3, sizeof SurfaceRaster);
    DrawLine(C.X1, C.Y, C.X2, C.Y, 12, int16_t(C.Style));
    const int Left = std::min(C.X1, C.X2), Right = std::max(C.X1, C.X2);
    for (int Y = 0; Y < RasterHeight; ++Y)
      for (int X = 0; X < RasterWidth; ++X) {
        const int K = X - Left;
        const bool Set = Y == C.Y && X >= Left && X <= Right && (C.Style & (0x8000 >> (K % 16)));
        ASSERT_EQ(SurfaceRaster[Y][X], Set ? 12 : 3)
            << "line " << C.X1 << ".." << C.X2 << " style " << std::hex << C.Style << std::dec
            << " at (" << X << ", " << Y << ")";
      }
  }
}

TEST_F(SurfaceSpans, FullWidthBoxesFillOnlyTheirRows) {
  const struct {
    int16_t X1, Y1, X2, Y2;
    int Top, Bottom;
  } Cases[] = {
      {0, 10, 639, 12, 10, 12},
      {-20, 479, 700, 470, 470, 479},
      {640, -5, -1, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    std::memset(SurfaceRaster, 3, sizeof SurfaceRaster);
    FillBox(C.X1, C.Y1, C.X2, C.Y2, 9);
    for (int Y = 0; Y < RasterHeight; ++Y)
      for (int X = 0; X < RasterWidth; ++X)
        ASSERT_EQ(SurfaceRaster[Y][X], Y >= C.Top && Y <= C.Bottom ? 9 : 3)
            << "box rows " << C.Top << ".." << C.Bottom << " at (" << X << ", " << Y << ")";
  }
}

}  // namespace
