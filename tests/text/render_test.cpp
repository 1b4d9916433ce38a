/*
 * Draws short strings in fonts built glyph by glyph and compares every pixel that differs from the
 * background with a hand-worked set, so a stray pixel fails a test as surely as a missing one.
 * Most tests go through the fixture's Draw, which writes the font file, clears the raster, calls
 * DrawText and leaves the colour and attributes it handed back in the fixture. Sets merge pixels
 * inked twice, so overlaps are listed once. The alignment arithmetic is also tested by itself,
 * without a raster.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files.h"
#include "platform/surface.h"
#include "support/tarn_test.h"
#include "text/font.h"
#include "text/font_fixture.h"
#include "text/render.h"

namespace {

// No test may draw in this colour, because PixelsNot(Paper) could not tell such ink from the
// background.
constexpr uint8_t Paper = 8;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    OpenGraphics();
  }
  // Writes the font, clears the raster to Paper and draws at (X, 20) in colour 9.
  std::set<Pixel> Draw(const FontBuilder& Font, const std::string& Text, int16_t X = 10,
                       int16_t EntryAttr = 0) {
    Dir.Write("fonts/t.fnt", Font.Bytes());
    FillBox(0, 0, 639, 479, Paper);
    int16_t Y = 20;
    // Set afresh on each call, since colour markup stays in the variable after a draw: "$c4x"
    // leaves 4 behind.
    Colour = 9;
    Attr = EntryAttr;
    std::string Name = "t";
    DrawText(Text, X, Y, Colour, Name, Attr);
    return PixelsNot(Paper);
  }
  ScratchDir Dir;
  int16_t Colour = 0, Attr = 0;
};

// Every glyph inks the pixel right of the pen; "$" two right, the substitute three.
FontBuilder MarkupFont() {
  FontBuilder F;
  F.All(4, {0x4000});
  F.Glyph('$', 4, {0x2000});
  // The substitute is set by its table index, while Glyph takes a character. Tab, newline and 0xC8
  // in the cases below all end up here, inking pen + 3.
  F.Records[127] = {4, 1, F.Bitmap({0x1000})};
  F.Glyph('A', 4, {0x4000, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // line height 10
  return F;
}

// The pen starts at 10 and moves 4 per glyph, so the first two glyphs ink x = 11 and 15. A colour
// above 15 shows as 15 while the variable keeps the number, as "$c20x" does. A "$" takes the next
// character with it even when that is no known code: "$x" draws nothing, and in "x$\rx" the line
// break is lost, so the second x stays on row 20.
TEST_F(RenderTest, MarkupColoursAndLineBreaks) {
  const struct {
    const char* Text;
    std::set<Pixel> Inked;
    int16_t ColourAfter;
  } Cases[] = {
      {"x", {{11, 20, 9}}, 9},
      {"$c4x", {{11, 20, 4}}, 4},
      {"$cx", {{11, 20, 0}}, 0},
      {"$c20x", {{11, 20, 15}}, 20},
      {"x$c5", {{11, 20, 9}}, 5},
      {"$C007x", {{11, 20, 7}}, 7},
      {"$c4x$c2x", {{11, 20, 4}, {15, 20, 2}}, 2},
      {"$c1$c", {}, 0},
      // Digits wrap within 16 bits: 65540 is 4, 32768 is -32768 (low byte 0).
      {"$c65540x", {{11, 20, 4}}, 4},
      {"$c32768x", {{11, 20, 0}}, -32768},
      {"$$", {{12, 20, 9}}, 9},
      {"$q", {}, 9},
      {"$x", {}, 9},
      {"x$", {{11, 20, 9}}, 9},
      {"$Bx", {{11, 20, 9}, {12, 20, 9}}, 9},
      {"a$bb$bc", {{11, 20, 9}, {15, 20, 9}, {16, 20, 9}, {19, 20, 9}}, 9},
      {"\tx\xC8", {{13, 20, 9}, {15, 20, 9}, {21, 20, 9}}, 9},
      {"\nx", {{13, 20, 9}, {15, 20, 9}}, 9},
      {"x\rx", {{11, 20, 9}, {11, 30, 9}}, 9},
      {"x\r\rx", {{11, 20, 9}, {11, 40, 9}}, 9},
      {"x$\rx", {{11, 20, 9}, {15, 20, 9}}, 9},
      {"xx\r$$", {{11, 20, 9}, {15, 20, 9}, {12, 30, 9}}, 9},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Draw(MarkupFont(), C.Text), C.Inked) << C.Text;
    EXPECT_EQ(Colour, C.ColourAfter) << C.Text;
    EXPECT_EQ(Attr, 0) << C.Text;
  }
}

TEST_F(RenderTest, GlyphRowsAreSeventeenPixelsAndBoldIsOneToTheRight) {
  FontBuilder F;
  // 0x8000 inks pixel 0 and, as the 17th pixel repeats the first, pixel 16: x = 10 and 26. 0xC000
  // adds x = 11.
  F.All(8, {0x8000, 0xC000});
  const std::set<Pixel> Plain = {{10, 20, 9}, {26, 20, 9}, {10, 21, 9}, {11, 21, 9}, {26, 21, 9}};
  std::set<Pixel> Bold = Plain;
  Bold.insert({{11, 20, 9}, {27, 20, 9}, {12, 21, 9}, {27, 21, 9}});
  // The second glyph of a bold pair still starts Advance (8) to the right.
  std::set<Pixel> BoldPair = Bold;
  for (auto [X, Y, C] : Bold) BoldPair.insert({X + 8, Y, C});

  const struct {
    const char* Name;
    const char* Text;
    int16_t EntryAttr;
    std::set<Pixel> Inked;
  } Cases[] = {
      {"plain", "x", 0, Plain},
      {"bold by code", "$bx", 0, Bold},
      {"bold passed in", "x", AttrBold, Bold},
      {"bold on and off", "$bx$b", 0, Bold},
      {"bold pair", "$bxx", 0, BoldPair},
      {"other bits have no effect", "x", 8 | 64, Plain},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Draw(F, C.Text, 10, C.EntryAttr), C.Inked) << C.Name;
    // Bold switched on by markup is not handed back: after "$bx" Attr is still the 0 that went in.
    EXPECT_EQ(Attr, C.EntryAttr) << C.Name;
  }
}

TEST_F(RenderTest, ItalicLeansRowsRightFromTheTop) {
  FontBuilder F;
  // Pixel 7 puts the ink at 10 + 7 = 17 before the lean, and avoids pixel 0, whose repeat would
  // add a second dot. Nine rows are the fewest that reach a shift of 3, by (R + 1) / 3.
  F.All(8, std::vector<uint16_t>(9, 0x0100));  // pixel 7 of each row
  // Shifts 0, 0, -1, -1, -1, -2, -2, -2, -3 for rows 0..8.
  const int Shift[] = {0, 0, -1, -1, -1, -2, -2, -2, -3};
  std::set<Pixel> Italic, BoldItalic;
  for (int R = 0; R < 9; ++R) {
    Italic.insert({17 + Shift[R], 20 + R, 9});
    BoldItalic.insert({17 + Shift[R], 20 + R, 9});
    BoldItalic.insert({18 + Shift[R], 20 + R, 9});
  }
  EXPECT_EQ(Draw(F, "$ix"), Italic);
  EXPECT_EQ(Draw(F, "$I$Bx"), BoldItalic);
  EXPECT_EQ(Draw(F, "x", 10, AttrItalic), Italic);
  EXPECT_EQ(Attr, AttrItalic);
}

// The line lies on row Rows - 2 of each glyph and runs from the pen to pen + Advance, both ends
// included. For "$uxy" that is 20 + 2 from 10 to 14, then 20 + 4 from 14 to 22.
TEST_F(RenderTest, UnderlinesFollowEachGlyphsRowsAndAdvance) {
  FontBuilder F;
  F.All(4, {0, 0, 0, 0});
  F.Glyph(' ', 4, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});  // never drawn
  F.Glyph('y', 8, {0, 0, 0, 0, 0, 0});
  F.Glyph('z', -3, {0, 0, 0, 0});
  auto Row = [](int Y, int From, int To) {
    std::set<Pixel> P;
    for (int X = From; X <= To; ++X) P.insert({X, Y, 9});
    return P;
  };
  auto Join = [](std::set<Pixel> A, const std::set<Pixel>& B) {
    A.insert(B.begin(), B.end());
    return A;
  };
  const struct {
    const char* Text;
    std::set<Pixel> Inked;
  } Cases[] = {
      {" ", {}},
      {"$u ", Row(23, 10, 14)},   // the space: rows 5, Advance 4
      {"$uxx", Row(22, 10, 18)},  // 5 pixels each, one shared
      {"$uxy", Join(Row(22, 10, 14), Row(24, 14, 22))},
      {"$u$ix", Row(22, 10, 14)},     // italic does not move it
      {"$uz", Row(22, 7, 10)},        // a negative Advance reaches left
      {"$ux$u\rx", Row(22, 10, 14)},  // a line break draws none
  };
  for (const auto& C : Cases) EXPECT_EQ(Draw(F, C.Text), C.Inked) << C.Text;
}

TEST_F(RenderTest, PenPositionsBeyondSixteenBitsAreClipped) {
  FontBuilder F;
  F.All(4, {0x4000});
  F.Glyph('x', 32767, {0x4000});
  F.Glyph('y', -32767, {0, 0, 0, 0});
  // Pens 10, 32777 and 65544: the last would land on x = 8 if cut to 16 bits.
  EXPECT_EQ(Draw(F, "xxx"), (std::set<Pixel>{{11, 20, 9}}));
  // From -32768 the second glyph starts at -1 and inks x = 0.
  EXPECT_EQ(Draw(F, "xxx", -32768), (std::set<Pixel>{{0, 20, 9}}));
  // An underline from 32777 back to 10 covers the visible part 10..639.
  std::set<Pixel> Line = {{11, 20, 9}};
  for (int X = 10; X < 640; ++X) Line.insert({X, 22, 9});
  EXPECT_EQ(Draw(F, "x$uy"), Line);
}

// An X of -1 centres and -2 aligns right; other values, even -3, are returned as they are.
// Centring halves each operand before subtracting: 4 and 3 give 2 - 1 = 1, where halving the
// difference would give 0.
TEST(Alignment, TruncatesEachOperand) {
  const struct {
    int16_t X;
    int32_t Width, Widest, StartX;
  } Cases[] = {
      {-1, 301, 101, 100}, {-1, 4, 3, 1},       {-1, 640, 50, 295}, {-1, 640, 700, -30},
      {-2, 640, 50, 590},  {-2, 640, 700, -60}, {-1, 0, 51, -25},   {-3, 640, 50, -3},
      {0, 640, 50, 0},     {5, 640, 50, 5},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(AlignedStartX(C.X, C.Width, C.Widest), C.StartX)
        << C.X << " " << C.Width << " " << C.Widest;
}

// Every line starts at the same x, set by the longest one, so shorter lines are not centred or
// right-aligned by themselves. Five glyphs of 10 are 50 wide and start at 320 - 25 = 295 when
// centred.
TEST_F(RenderTest, AlignmentPlacesTheBlockByItsWidestLine) {
  FontBuilder F;
  F.All(10, {0x4000});
  F.Glyph('A', 10, std::vector<uint16_t>(10, 0));  // line height 10
  const struct {
    const char* Text;
    int16_t X;
    int32_t StartX;
    std::vector<int> Glyphs;  // glyphs drawn on each line
    int Colour;
  } Cases[] = {
      {"aaaaa\raaa\raaaa", -1, 320 - 25, {5, 3, 4}, 9},
      {"aaaaa\raaa\raaaa", -2, 640 - 50, {5, 3, 4}, 9},
      {"aaa\raaaaa", -2, 640 - 50, {3, 5}, 9},
      {"aaa", -1, 320 - 15, {3}, 9},
      {"$c12a$ia$i", -2, 640 - 20, {2}, 12},  // markup and colour digits add nothing
      {"$$a$q", -2, 640 - 20, {2}, 9},        // the "$" glyph counts
  };
  for (const auto& C : Cases) {
    std::set<Pixel> Expected;
    for (size_t L = 0; L < C.Glyphs.size(); ++L)
      for (int G = 0; G < C.Glyphs[L]; ++G)
        Expected.insert({C.StartX + 10 * G + 1, 20 + 10 * int(L), C.Colour});
    EXPECT_EQ(Draw(F, C.Text, C.X), Expected) << C.Text << " at " << C.X;
  }
}

}  // namespace
