// The rectangles drawn into: every pixel a primitive writes lies inside them, a
// box's sides stay thin, the rows of text become one, and the list stays short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/surface.h"
#include "support/tarn_test.h"

namespace {

class SurfaceDirty : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    OpenGraphics();
    // Opening the graphics marks the whole raster as drawn into, so that rectangle is taken away
    // here and each test starts with an empty list.
    TakeSurfaceDirtyRects();
  }
};

// Takes the list, which also empties it, and sorts it by top, left, bottom and right, so the tests
// don't depend on the order the rectangles are kept in. Expected lists must be written in that
// sorted order: a box's top side comes before its left side, because both start at the same corner
// and the top ends higher.
std::vector<SurfaceRect> Taken() {
  const SurfaceDirtyRects List = TakeSurfaceDirtyRects();
  std::vector<SurfaceRect> Out(List.Rects, List.Rects + List.Count);
  std::sort(Out.begin(), Out.end(), [](const SurfaceRect& A, const SurfaceRect& B) {
    return std::tie(A.Y1, A.X1, A.Y2, A.X2) < std::tie(B.Y1, B.X1, B.Y2, B.X2);
  });
  return Out;
}

bool Same(const std::vector<SurfaceRect>& A, const std::vector<SurfaceRect>& B) {
  // Given both ends of both ranges, std::equal also compares the lengths, so a missing or extra
  // rectangle makes the lists differ.
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](const SurfaceRect& P, const SurfaceRect& Q) {
                      return P.X1 == Q.X1 && P.Y1 == Q.Y1 && P.X2 == Q.X2 && P.Y2 == Q.Y2;
                    });
}

std::string Show(const std::vector<SurfaceRect>& Rects) {
  std::string Out;
  for (const SurfaceRect& R : Rects)
    Out += "(" + std::to_string(R.X1) + "," + std::to_string(R.Y1) + ")-(" + std::to_string(R.X2) +
           "," + std::to_string(R.Y2) + ") ";
  return Out;
}

// Glyph rows as the text renderer draws them: 17-pixel styled lines, one a row.
void DrawGlyphs(int16_t X, int16_t Y, int Count) {
  // Glyphs are 8 pixels apart but 17 wide, so neighbours overlap. Twelve of them from X 106 end at
  // 106 + 88 + 16 = 210.
  for (int G = 0; G < Count; ++G)
    for (int16_t R = 0; R < 16; ++R)
      DrawLine(int16_t(X + 8 * G), int16_t(Y + R), int16_t(X + 8 * G + 16), int16_t(Y + R), 4,
               int16_t(0xF0F0));
}

// The cases share one raster and run in order; taking the list after each keeps its rectangles out
// of the next.
TEST_F(SurfaceDirty, WhatIsDrawnBecomesAFewRectangles) {
  const struct {
    const char* Name;
    void (*Draw)();
    std::vector<SurfaceRect> Want;
  } Cases[] = {
      {"nothing", [] {}, {}},
      {"the raster opened", [] { OpenGraphics(); }, {{0, 0, 639, 479}}},
      {"a box: its four sides",
       [] { DrawBox(50, 50, 400, 200, 7); },
       {{50, 50, 400, 50}, {50, 50, 50, 200}, {400, 50, 400, 200}, {50, 200, 400, 200}}},
      {"a drag step: the new box takes in the old outline it nearly covers",
       [] {
         // The old outline spans 50 to 400 by 50 to 200 and the new box 54 to 404 by 53 to 203, so
         // the one rectangle expected is the union of the two.
         DrawBox(50, 50, 400, 200, 14);
         FillBox(54, 53, 404, 203, 14);
         DrawBox(54, 53, 404, 203, 7);
       },
       {{50, 50, 404, 203}}},
      {"boxes far apart stay apart",
       [] {
         FillBox(10, 10, 50, 40, 1);
         FillBox(500, 300, 600, 400, 2);
       },
       {{10, 10, 50, 40}, {500, 300, 600, 400}}},
      {"two lines of glyphs: one rectangle",
       [] {
         DrawGlyphs(106, 173, 12);
         // The second row starts at 189, right below the first row's last line at 188, and ends at
         // 204. It is shorter than the first, yet the two still become one rectangle as wide as
         // the longer.
         DrawGlyphs(106, 189, 9);
       },
       {{106, 173, 210, 204}}},
      {"clipped to the raster",
       [] {
         // Corners are inclusive and cut to 0 to 639 and 0 to 479, so the pixel at X 640 below is
         // just outside and adds nothing.
         FillBox(-10, -20, 5, 6, 1);
         DrawLine(630, 479, 700, 479, 2, -1);
         DrawLine(-5, 300, -1, 300, 2, -1);  // wholly off: nothing
         PutPixel(640, 0, 3);
       },
       {{0, 0, 5, 6}, {630, 479, 639, 479}}},
      {"lines across an edge, clipped; a line wholly off, nothing",
       [] {
         DrawLine(300, -50, 300, 10, 2, -1);
         // This sloping line enters the raster at (0, 410), but the rectangle expected starts at Y
         // 400: it is the box around the whole line, clipped, rather than the box around the
         // pixels drawn.
         DrawLine(-10, 400, 20, 430, 2, -1);
         DrawLine(700, -5, 650, -40, 2, -1);
       },
       {{300, 0, 300, 10}, {0, 400, 20, 430}}},
      {"a pixel next to another: one",
       [] {
         PutPixel(10, 10, 1);
         PutPixel(11, 10, 1);
         // The merged rectangle also covers (11, 11), which was not drawn. A rectangle may hold
         // untouched pixels but must not miss a written one.
         PutPixel(10, 11, 1);
       },
       {{10, 10, 11, 11}}},
      {"everything, then the whole raster: one",
       [] {
         DrawBox(50, 50, 400, 200, 7);
         DrawGlyphs(106, 173, 12);
         FillBox(0, 0, 639, 479, 14);
       },
       {{0, 0, 639, 479}}},
  };
  for (const auto& C : Cases) {
    C.Draw();
    const std::vector<SurfaceRect> Got = Taken();
    EXPECT_TRUE(Same(Got, C.Want)) << C.Name << ": " << Show(Got);
  }
  EXPECT_TRUE(Taken().empty()) << "a take empties the list";
}

TEST_F(SurfaceDirty, PixelsFarApartStayFewAndCovered) {
  std::vector<std::pair<int16_t, int16_t>> Points;
  // The last point is (585, 429), so all 40 lie on the raster and none is lost to clipping. How
  // they are grouped is left open; only the length of the list and the cover are checked.
  for (int16_t I = 0; I < 40; ++I) Points.push_back({int16_t(15 * I), int16_t(11 * I)});
  for (auto [X, Y] : Points) PutPixel(X, Y, 5);
  const SurfaceDirtyRects List = TakeSurfaceDirtyRects();
  EXPECT_LE(List.Count, SurfaceDirtyMax);
  for (const auto& P : Points)
    EXPECT_TRUE(std::any_of(List.Rects, List.Rects + List.Count,
                            [&](const SurfaceRect& R) {
                              return R.X1 <= P.first && P.first <= R.X2 && R.Y1 <= P.second &&
                                     P.second <= R.Y2;
                            }))
        << P.first << ", " << P.second;
}

// Random shapes in random colours, many of them partly off the raster: every pixel
// that changed lies in a rectangle of the list.
TEST_F(SurfaceDirty, EveryPixelWrittenLiesInARectangle) {
  // A fixed seed makes a failing round come out the same on the next run.
  std::mt19937 Random(22);
  // Gives -100 to Size + 99, so shapes can start or end off any edge. The remainder is made an int
  // before 100 is taken off, because the generator's numbers are unsigned.
  auto Coordinate = [&](int Size) { return int16_t(int(Random() % (Size + 200)) - 100); };
  static uint8_t Before[RasterHeight][RasterWidth];
  for (int Round = 0; Round < 200; ++Round) {
    // The raster keeps the shapes of earlier rounds, so each round compares with a fresh copy.
    std::memcpy(Before, SurfaceRaster, sizeof Before);
    const int Shapes = 1 + int(Random() % 30);
    for (int S = 0; S < Shapes; ++S) {
      const int16_t X1 = Coordinate(RasterWidth), Y1 = Coordinate(RasterHeight);
      const int16_t X2 = Coordinate(RasterWidth), Y2 = Coordinate(RasterHeight);
      const int16_t Colour = int16_t(Random() % 16);
      switch (Random() % 6) {
        case 0: PutPixel(X1, Y1, Colour); break;
        case 1: DrawLine(X1, Y1, X2, Y1, Colour, int16_t(Random())); break;
        case 2: DrawLine(X1, Y1, X1, Y2, Colour, int16_t(Random())); break;
        case 3: DrawLine(X1, Y1, X2, Y2, Colour, -1); break;
        case 4: DrawBox(X1, Y1, X2, Y2, Colour); break;
        // The far corner is 0 to 39 beyond the near one, so a filled box stays small and is never
        // given the wrong way round.
        default: FillBox(X1, Y1, int16_t(X1 + Random() % 40), int16_t(Y1 + Random() % 40), Colour);
      }
    }
    const SurfaceDirtyRects List = TakeSurfaceDirtyRects();
    ASSERT_LE(List.Count, SurfaceDirtyMax);
    for (int Y = 0; Y < RasterHeight; ++Y)
      for (int X = 0; X < RasterWidth; ++X) {
        // A pixel painted again in its old colour can't be told from an untouched one and is
        // skipped. The check runs one way only: rectangles that are too large pass here, and the
        // exact cases above are what hold them tight.
        if (SurfaceRaster[Y][X] == Before[Y][X]) continue;
        ASSERT_TRUE(std::any_of(
            List.Rects, List.Rects + List.Count,
            [&](const SurfaceRect& R) { return R.X1 <= X && X <= R.X2 && R.Y1 <= Y && Y <= R.Y2; }))
            << "round " << Round << ": (" << X << ", " << Y << ") changed outside " << List.Count
            << " rectangles";
      }
  }
}

}  // namespace
