// Glyphs that reach past the raster or past the end of their font file: only the
// rows that land on the raster are read, only rows that can reach it sideways are
// drawn, and rows past the end of the file are not read, so a font of 16383-row
// glyphs costs no more per pass than one of screen height. What shows must not
// change: each visible row keeps its own bits and its own italic shift, counted
// from the glyph's top row far above or below the raster, and every read that can
// stop the program still happens.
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
  auto Ink = [&Out](int X, int Y) {
    if (X >= 0 && X < RasterWidth) Out.insert({X, Y, 9});
  };
  for (int R = 0; R < Rows && R < BitmapRows; ++R) {
    const int Y = PenY + R;
    if (Y < 0 || Y >= RasterHeight) continue;
    const int Left = PenX - (Italic ? (R + 1) / 3 : 0);
    for (int Pass = 0; Pass < (Bold ? 2 : 1); ++Pass) {
      Ink(Left + Pass + R % 16, Y);
      if (R % 16 == 0) Ink(Left + Pass + 16, Y);
    }
  }
  return Out;
}

// Draws "x" of DiagonalFont(Rows) at (X, Y) on Paper; the program must go on.
std::set<Pixel> DrawDiagonal(int16_t X, int16_t Y, int16_t Rows, int16_t Attr) {
  ResetTarn();
  ScratchDir Dir;
  OpenGraphics();
  Dir.Write("fonts/t.fnt", DiagonalFont(Rows).Bytes());
  FillBox(0, 0, 639, 479, Paper);
  int16_t Colour = 9;
  std::string Name = "t";
  EXPECT_EQ(RunToStop([&] { DrawText("x", X, Y, Colour, Name, Attr); }), std::nullopt)
      << LastFatalMessage();
  return PixelsNot(Paper);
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
  for (const Case& C : Cases)
    EXPECT_EQ(DrawDiagonal(300, C.Y, C.Rows, C.Attr),
              Expected(300, C.Y, C.Rows, C.Attr & AttrItalic, C.Attr & AttrBold))
        << C.Name;
}

TEST(TallGlyphs, BesideTheRasterOnlyTheRowsThatReachItShow) {
  struct Case {
    const char* Name;
    int16_t X, Y, Rows, Attr;
  } Cases[] = {
      {"bold reaches x = 0 from 17 to its left", -17, 0, 16, AttrBold},
      {"plain stops one short of x = 0", -17, 0, 16, 0},
      {"plain 16 to the left inks x = 0", -16, 0, 16, 0},
      {"the first column on the last pixel", 639, 0, 16, AttrBold},
      {"just right of the raster", 640, 0, 16, AttrItalic | AttrBold},
      {"right of the raster, leaning back onto it", 650, -10, MaxGlyphRows, AttrItalic},
      {"too far right for the lean", 900, 0, MaxGlyphRows, AttrItalic | AttrBold},
      {"leaning wholly off the left", 20, -300, MaxGlyphRows, AttrItalic | AttrBold},
      {"leaning off the left from the middle down", 60, 0, MaxGlyphRows, AttrItalic},
      {"far left", -30000, 0, MaxGlyphRows, AttrBold},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(DrawDiagonal(C.X, C.Y, C.Rows, C.Attr),
              Expected(C.X, C.Y, C.Rows, C.Attr & AttrItalic, C.Attr & AttrBold))
        << C.Name;
}

TEST(TallGlyphs, ABitmapCutShortByTheEndOfTheFileEndsInZeros) {
  // Five full rows, then one byte: the low byte of row 5, whose high byte and every
  // later row read as 0. The underline on row 18 is drawn all the same.
  ResetTarn();
  ScratchDir Dir;
  OpenGraphics();
  FontBuilder F;
  F.All(8, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
  for (GlyphRecord& G : F.Records) G.Rows = 20;
  Dir.Write("fonts/t.fnt", F.Bytes() + "\x0F");
  FillBox(0, 0, 639, 479, Paper);
  int16_t X = 100, Y = 50, Colour = 9, Attr = AttrUnderline;
  std::string Name = "t";
  ASSERT_EQ(RunToStop([&] { DrawText("x", X, Y, Colour, Name, Attr); }), std::nullopt)
      << LastFatalMessage();
  std::set<Pixel> Inked;
  for (int R = 0; R < 5; ++R)
    for (int Px = 100; Px <= 116; ++Px) Inked.insert({Px, 50 + R, 9});
  for (int Px = 112; Px <= 115; ++Px) Inked.insert({Px, 55, 9});
  for (int Px = 100; Px <= 108; ++Px) Inked.insert({Px, 68, 9});
  EXPECT_EQ(PixelsNot(Paper), Inked);
}

TEST(TallGlyphs, AGlyphBesideOrBelowTheRasterStillStopsOnItsRecord) {
  // "x" moves the pen far off the raster; the glyph after it is read and checked
  // all the same, though nothing of it could show.
  struct Case {
    const char* Name;
    int16_t X, Y, Advance, Rows;
    int32_t BitmapPos;
    const char* Message;
  } Cases[] = {
      {"right, no bitmap", 600, 0, 1000, 10, 0, "Bad record number"},
      {"right, rows out of range", 600, 0, 1000, -1, 1027, "Subscript out of range"},
      {"left, no bitmap", 0, 0, -1000, 10, -5, "Bad record number"},
      {"below, rows out of range", 0, 500, 8, 16384, 1027, "Subscript out of range"},
  };
  for (const Case& C : Cases) {
    ResetTarn();
    ScratchDir Dir;
    OpenGraphics();
    FontBuilder F;
    F.Glyph('x', C.Advance, {0xFFFF});
    F.Records[size_t(GlyphIndex('y'))] = {8, C.Rows, C.BitmapPos};
    Dir.Write("fonts/t.fnt", F.Bytes());
    auto Draw = [&C] {
      int16_t X = C.X, Y = C.Y, Colour = 9, Attr = 0;
      std::string Name = "t";
      DrawText("xy", X, Y, Colour, Name, Attr);
    };
    EXPECT_EQ(RunPastGrace(Draw), 0) << C.Name;
    EXPECT_EQ(LastFatalMessage(), C.Message) << C.Name;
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
