// Presenting converts and hands to the display only the parts of the picture that
// changed: the frame and the window must still show every pixel as the raster holds
// it, scaled as SDL's own scaler scales it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl/sdl_fixture.h"
#include "shell/shell.h"
#include "wm/desk.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace {

class PresentParts : public SdlFixture {
 protected:
  void SetUp() override {
    SdlFixture::SetUp();
    FillBox(0, 0, 639, 479, 2);
    PumpNow();
  }
};

constexpr uint32_t Green = Argb(0, 0xAA, 0), Red = Argb(0xAA, 0, 0), Blue = Argb(0, 0, 0xAA);

TEST_F(PresentParts, ChangedRowsReachTheFrameAndTheWindowTheRestStays) {
  FillBox(0, 100, 639, 101, 4);
  PutPixel(5, 300, 1);
  const int Before = SdlPresents;
  PumpNow();
  ASSERT_EQ(SdlPresents, Before + 1);
  const struct {
    int X, Y;
    uint32_t Colour;
  } Cases[] = {
      {10, 99, Green}, {10, 100, Red},  {639, 101, Red}, {10, 102, Green},
      {5, 300, Blue},  {6, 300, Green}, {0, 0, Green},   {639, 479, Green},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(SdlFrame[C.Y][C.X], C.Colour) << "frame at (" << C.X << ", " << C.Y << ")";
    EXPECT_EQ(WindowPixel(C.X, C.Y), C.Colour) << "window at (" << C.X << ", " << C.Y << ")";
  }
}

TEST_F(PresentParts, RowsDrawnAgainAsTheyWereAreNoChange) {
  const int Before = SdlPresents;
  FillBox(0, 200, 639, 200, 2);  // the same colour again
  PumpNow();
  EXPECT_EQ(SdlPresents, Before);

  FillBox(0, 200, 639, 260, 9);  // changed and changed back within one pass
  FillBox(0, 200, 639, 260, 2);
  PumpNow();
  EXPECT_EQ(SdlPresents, Before);
}

TEST_F(PresentParts, APointerThatMovesLeavesTheRowsItLeftAsTheRasterHoldsThem) {
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  MouseDriverService(AX, BX, CX, DX);  // show
  AX = 4, CX = 100, DX = 50;
  MouseDriverService(AX, BX, CX, DX);
  PumpNow();
  ASSERT_EQ(SdlFrame[50][100], Argb(0, 0, 0));
  AX = 4, CX = 300, DX = 400;
  MouseDriverService(AX, BX, CX, DX);
  PumpNow();
  EXPECT_EQ(SdlFrame[50][100], Green);
  EXPECT_EQ(WindowPixel(100, 50), Green);
  EXPECT_EQ(SdlFrame[400][300], Argb(0, 0, 0));
  EXPECT_EQ(WindowPixel(300, 400), Argb(0, 0, 0));
}

// Bytes handed to the display by one pump.
int64_t BytesOfAPump() {
  const int64_t Before = SdlPresentedBytes;
  PumpNow();
  return SdlPresentedBytes - Before;
}

// Raster pixels that differ between two rasters.
int64_t PixelsChanged(const uint8_t (&A)[RasterHeight][RasterWidth]) {
  int64_t N = 0;
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X) N += A[Y][X] != SurfaceRaster[Y][X];
  return N;
}

// In a window of twice the raster's size each raster pixel is 2 x 2 window pixels of 4
// bytes: a change hands the display its own blocks, not the window.
TEST_F(PresentParts, OnlyWhatChangedIsHandedToTheDisplay) {
  SDL_SetWindowSize(SdlWindow(), 1280, 960);
  BackendPollEvents();
  EXPECT_EQ(BytesOfAPump(), 1280 * 960 * 4) << "a new size: the whole window";
  EXPECT_EQ(BytesOfAPump(), 0) << "nothing changed";

  PutPixel(300, 200, 4);
  EXPECT_EQ(BytesOfAPump(), 16) << "one pixel";
  EXPECT_EQ(WindowPixel(600, 400), Red);
  EXPECT_EQ(WindowPixel(601, 401), Red);
  EXPECT_EQ(WindowPixel(602, 400), Green);

  // The arrow's box at its old place and at its new one, a few pixels apart: one
  // rectangle of 15 x 19 raster pixels.
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  MouseDriverService(AX, BX, CX, DX);
  AX = 4, CX = 100, DX = 50;
  MouseDriverService(AX, BX, CX, DX);
  PumpNow();
  AX = 4, CX = 104, DX = 53;
  MouseDriverService(AX, BX, CX, DX);
  EXPECT_EQ(BytesOfAPump(), 15 * 19 * 16) << "the pointer moved";
  EXPECT_EQ(WindowPixel(200, 100), Green) << "the old tip";
  EXPECT_EQ(WindowPixel(208, 106), Argb(0, 0, 0)) << "the new tip";
  AX = 2;
  MouseDriverService(AX, BX, CX, DX);
  PumpNow();

  // A drag step: the old outline erased, the window's box filled and outlined at its
  // new place. What changed is the two outlines' thin sides: the display is handed a
  // few times their pixels at most, far from the window's 351 x 151.
  DeskColor = 2;
  WinX1[1] = 50, WinY1[1] = 50, WinX2[1] = 400, WinY2[1] = 200;
  DragOutline(1, 1);
  PumpNow();
  static uint8_t Before[RasterHeight][RasterWidth];
  std::memcpy(Before, SurfaceRaster, sizeof Before);
  DragOutline(1, 0);
  WinX1[1] += 4, WinY1[1] += 3, WinX2[1] += 4, WinY2[1] += 3;
  DragOutline(1, 1);
  const int64_t Changed = PixelsChanged(Before);
  const int64_t Bytes = BytesOfAPump();
  EXPECT_GT(Bytes, 0);
  EXPECT_LE(Bytes, 4 * Changed * 16)
      << "a drag step hands " << Bytes << " bytes for " << Changed << " pixels changed";
  for (const auto& [X, Y] : {std::pair{50, 50}, {400, 200}, {54, 53}, {404, 203}, {54, 120}})
    EXPECT_EQ(WindowPixel(2 * X, 2 * Y), SurfaceRaster[Y][X] == 7 ? Argb(0xAA, 0xAA, 0xAA) : Green)
        << X << ", " << Y;

  SetPaletteEntry(2, 0, 63, 0);
  EXPECT_EQ(BytesOfAPump(), 1280 * 960 * 4) << "a new palette: the whole picture";
}

// The whole window as SDL's own scaler would show the frame: black, the frame scaled
// by nearest neighbour into the picture's box.
std::vector<uint32_t> AsSdlScalesIt(int Width, int Height, DisplayScaling Scaling) {
  SDL_Surface* Frame = SDL_CreateRGBSurfaceWithFormatFrom(SdlFrame, RasterWidth, RasterHeight, 32,
                                                          RasterWidth * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* Window =
      SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_FillRect(Window, nullptr, 0);
  const SdlPictureBox Box = SdlLetterbox(Width, Height, Scaling);
  SDL_Rect Where{Box.X, Box.Y, Box.Width, Box.Height};
  EXPECT_EQ(SDL_BlitScaled(Frame, nullptr, Window, &Where), 0) << SDL_GetError();
  std::vector<uint32_t> Pixels(size_t(Width) * Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      Pixels[size_t(Y) * Width + X] =
          static_cast<const uint32_t*>(Window->pixels)[size_t(Y) * Window->pitch / 4 + X] |
          0xFF000000u;
  SDL_FreeSurface(Window);
  SDL_FreeSurface(Frame);
  return Pixels;
}

// Every pixel of the window's own surface as the backend left it.
std::vector<uint32_t> WindowPixels(int Width, int Height) {
  const SDL_Surface* S = SDL_GetWindowSurface(SdlWindow());
  EXPECT_TRUE(S && S->w == Width && S->h == Height);
  std::vector<uint32_t> Pixels(size_t(Width) * Height);
  if (!S || S->w != Width || S->h != Height) return Pixels;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      Pixels[size_t(Y) * Width + X] =
          static_cast<const uint32_t*>(S->pixels)[size_t(Y) * S->pitch / 4 + X] | 0xFF000000u;
  return Pixels;
}

TEST_F(PresentParts, AtEverySizeThePictureIsScaledAsSdlScalesIt) {
  // Stripes one pixel wide and a pixel in each corner show any column or row put
  // wrong.
  for (int16_t X = 0; X < RasterWidth; X += 2) DrawLine(X, 0, X, 479, 1, -1);
  for (int16_t Y = 0; Y < RasterHeight; Y += 3) DrawLine(0, Y, 639, Y, 4, int16_t(0xF0F0));
  PutPixel(0, 0, 15), PutPixel(639, 0, 14), PutPixel(0, 479, 13), PutPixel(639, 479, 12);
  const struct {
    DisplayScaling Scaling;
    int Width, Height;
  } Cases[] = {
      {DisplayScaling::Sharp, 640, 480},  {DisplayScaling::Sharp, 1280, 960},
      {DisplayScaling::Sharp, 1000, 700}, {DisplayScaling::Sharp, 1921, 1441},
      {DisplayScaling::Sharp, 500, 600},  {DisplayScaling::Sharp, 639, 479},
      {DisplayScaling::Fill, 1000, 700},  {DisplayScaling::Fill, 1917, 1083},
      {DisplayScaling::Fill, 333, 250},
  };
  int16_t Colour = 9;
  for (const auto& C : Cases) {
    const std::string Name = std::string(C.Scaling == DisplayScaling::Sharp ? "sharp " : "fill ") +
                             std::to_string(C.Width) + " x " + std::to_string(C.Height);
    RequestedDisplay.Scaling = C.Scaling;
    SDL_SetWindowSize(SdlWindow(), C.Width, C.Height);
    BackendPollEvents();
    PumpNow();
    EXPECT_EQ(WindowPixels(C.Width, C.Height), AsSdlScalesIt(C.Width, C.Height, C.Scaling)) << Name;
    // Then a few parts alone: the window is still the whole frame scaled.
    FillBox(100, 100, 160, 130, Colour);
    PutPixel(639, 240, Colour);
    DrawLine(0, 477, 639, 477, Colour, int16_t(0xAAAA));
    Colour = Colour == 9 ? 10 : 9;
    PumpNow();
    EXPECT_EQ(WindowPixels(C.Width, C.Height), AsSdlScalesIt(C.Width, C.Height, C.Scaling))
        << Name << ", parts changed";
  }
}

}  // namespace
