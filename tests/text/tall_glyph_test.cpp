// Glyphs taller than the raster: only the rows that land on it are read and drawn,
// so a font of 16383-row glyphs costs no more per pass than one of screen height.
// What shows must not change: each visible row keeps its own bits and its own
// italic shift, counted from the glyph's top row far above or below the raster.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/surface.h"
#include "support/tarn_test.h"
#include "text/font_fixture.h"
#include "text/render.h"

namespace {

constexpr uint8_t Paper = 8;
constexpr int BitmapRows = 600;  // rows past these lie past the end of the file: 0

// Row r inks the pixel r mod 16 from its left end (and the 17th pixel for 0).
FontBuilder DiagonalFont(int16_t Rows, int32_t BitmapPos = 0) {
  std::vector<uint16_t> Words;
  for (int R = 0; R < BitmapRows; ++R) Words.push_back(uint16_t(0x8000 >> (R % 16)));
  FontBuilder F;
  F.All(8, Words);
  for (GlyphRecord& G : F.Records) {
    G.Rows = Rows;
    if (BitmapPos) G.BitmapPos = BitmapPos;
  }
  return F;
}

std::set<Pixel> Expected(int PenX, int PenY, int Rows, bool Italic, bool Bold) {
  std::set<Pixel> Out;
  for (int R = 0; R < Rows && R < BitmapRows; ++R) {
    const int Y = PenY + R;
    if (Y < 0 || Y >= RasterHeight) continue;
    const int Left = PenX - (Italic ? (R + 1) / 3 : 0);
    for (int Pass = 0; Pass < (Bold ? 2 : 1); ++Pass) {
      Out.insert({Left + Pass + R % 16, Y, 9});
      if (R % 16 == 0) Out.insert({Left + Pass + 16, Y, 9});
    }
  }
  return Out;
}

TEST(TallGlyphs, OnlyTheRowsOnTheRasterShowEachWithItsOwnBitsAndShift) {
  struct Case {
    const char* Name;
    int16_t Rows, Y, Attr;
  } Cases[] = {
      {"top rows above the raster", MaxGlyphRows, -100, AttrItalic},
      {"bottom rows below the raster", MaxGlyphRows, 400, AttrItalic | AttrBold},
      {"taller than the raster both ways", MaxGlyphRows, -50, AttrBold},
      {"wholly above", 90, -100, AttrItalic},
      {"wholly below", MaxGlyphRows, 480, 0},
      {"the last row just on", 101, -100, 0},
  };
  for (const Case& C : Cases) {
    ResetTarn();
    ScratchDir Dir;
    OpenGraphics();
    Dir.Write("fonts/t.fnt", DiagonalFont(C.Rows).Bytes());
    FillBox(0, 0, 639, 479, Paper);
    int16_t X = 300, Y = C.Y, Colour = 9, Attr = C.Attr;
    std::string Name = "t";
    ASSERT_EQ(RunToStop([&] { DrawText("x", X, Y, Colour, Name, Attr); }), std::nullopt)
        << C.Name << ": " << LastFatalMessage();
    EXPECT_EQ(PixelsNot(Paper),
              Expected(300, C.Y, C.Rows, C.Attr & AttrItalic, C.Attr & AttrBold))
        << C.Name;
  }
}

TEST(TallGlyphs, VisibleRowsOfABitmapAtTheEndOfThePositionsReadAsZero) {
  // The first visible row lies beyond any 32-bit position: nothing is drawn, and
  // the underline still is.
  ResetTarn();
  ScratchDir Dir;
  OpenGraphics();
  Dir.Write("fonts/t.fnt", DiagonalFont(MaxGlyphRows, INT32_MAX - 10).Bytes());
  FillBox(0, 0, 639, 479, Paper);
  int16_t X = 300, Y = -100, Colour = 9, Attr = 0;
  std::string Name = "t";
  ASSERT_EQ(RunToStop([&] { DrawText("x", X, Y, Colour, Name, Attr); }), std::nullopt)
      << LastFatalMessage();
  EXPECT_EQ(PixelsNot(Paper), std::set<Pixel>{});
  Y = 300 - (MaxGlyphRows - 2);
  Name = "t";
  ASSERT_EQ(RunToStop([&] { DrawText("$ux", X, Y, Colour, Name, Attr); }), std::nullopt)
      << LastFatalMessage();
  std::set<Pixel> Line;
  for (int Px = 300; Px <= 308; ++Px) Line.insert({Px, 300, 9});
  EXPECT_EQ(PixelsNot(Paper), Line);
}

}  // namespace
