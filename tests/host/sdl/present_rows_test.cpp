// Presenting converts and uploads only the rows drawn into that changed: the frame
// and the window must still show every pixel as the raster holds it.
#include <gtest/gtest.h>

#include "host/sdl/sdl_fixture.h"

namespace {

class PresentRows : public SdlFixture {
 protected:
  void SetUp() override {
    SdlFixture::SetUp();
    FillBox(0, 0, 639, 479, 2);
    BackendPump();
  }
};

constexpr uint32_t Green = Argb(0, 0xAA, 0), Red = Argb(0xAA, 0, 0), Blue = Argb(0, 0, 0xAA);

TEST_F(PresentRows, ChangedRowsReachTheFrameAndTheWindowTheRestStays) {
  FillBox(0, 100, 639, 101, 4);
  PutPixel(5, 300, 1);
  const int Before = SdlPresents;
  BackendPump();
  ASSERT_EQ(SdlPresents, Before + 1);
  const struct {
    int X, Y;
    uint32_t Colour;
  } Cases[] = {
      {10, 99, Green}, {10, 100, Red}, {639, 101, Red}, {10, 102, Green},
      {5, 300, Blue},  {6, 300, Green}, {0, 0, Green},  {639, 479, Green},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(SdlFrame[C.Y][C.X], C.Colour) << "frame at (" << C.X << ", " << C.Y << ")";
    EXPECT_EQ(WindowPixel(C.X, C.Y), C.Colour) << "window at (" << C.X << ", " << C.Y << ")";
  }
}

TEST_F(PresentRows, RowsDrawnAgainAsTheyWereAreNoChange) {
  const int Before = SdlPresents;
  FillBox(0, 200, 639, 200, 2);  // the same colour again
  BackendPump();
  EXPECT_EQ(SdlPresents, Before);

  FillBox(0, 200, 639, 260, 9);  // changed and changed back within one pass
  FillBox(0, 200, 639, 260, 2);
  BackendPump();
  EXPECT_EQ(SdlPresents, Before);
}

TEST_F(PresentRows, APointerThatMovesLeavesTheRowsItLeftAsTheRasterHoldsThem) {
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  MouseDriverService(AX, BX, CX, DX);  // show
  AX = 4, CX = 100, DX = 50;
  MouseDriverService(AX, BX, CX, DX);
  BackendPump();
  ASSERT_EQ(SdlFrame[50][100], Argb(0, 0, 0));
  AX = 4, CX = 300, DX = 400;
  MouseDriverService(AX, BX, CX, DX);
  BackendPump();
  EXPECT_EQ(SdlFrame[50][100], Green);
  EXPECT_EQ(WindowPixel(100, 50), Green);
  EXPECT_EQ(SdlFrame[400][300], Argb(0, 0, 0));
  EXPECT_EQ(WindowPixel(300, 400), Argb(0, 0, 0));
}

}  // namespace
