/*
 * Paints console text over a picture filled with one known colour and reads the result back cell
 * by cell. Paint hands its text to the painter through the global ConsoleOverlay and returns the
 * painted pixels; CellShows then compares a cell of 8 by 16 pixels with the glyphs in ConsoleFont.
 * The layout cases rest on both, while the remaining tests look at the raw pixels, the glyph table
 * and the mapping from code points to bytes directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console_font.h"
#include "platform/console.h"
#include "support/tarn_test.h"

namespace {

// A picture wider than the raster, so that a painter that ignores the pitch shows.
constexpr int Pitch = 648;
// Has to differ from both ConsoleInk and ConsolePaper, or a painted pixel could pass for an
// untouched one.
constexpr uint32_t Backdrop = 0xFF123456;

struct Picture {
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(size_t(Pitch) * 480, Backdrop);
};

// What a cell shows: the byte whose glyph is painted there, -1 for the untouched
// backdrop, -2 for anything else.
int CellShows(const Picture& P, int Row, int Column) {
  // Rows step by Pitch, not by the 640 visible pixels: row 1, column 2 starts at 16 * 648 + 16 =
  // 10384.
  const uint32_t* Base = P.Pixels.data() + size_t(Row * 16) * Pitch + Column * 8;
  bool Untouched = true;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 8; ++X) Untouched = Untouched && Base[Y * Pitch + X] == Backdrop;
  if (Untouched) return -1;
  // From the blank on, so that an all-paper cell reads as a blank.
  for (int K = 0; K < 256; ++K) {
    // K = 0 gives 32, the blank, K = 223 gives 255 and K = 224 wraps to 0. Where two bytes share a
    // glyph, the first in this order is the answer.
    const int Byte = (K + ' ') % 256;
    bool Same = true;
    for (int Y = 0; Y < 16 && Same; ++Y)
      for (int X = 0; X < 8 && Same; ++X)
        Same = Base[Y * Pitch + X] ==
               ((ConsoleFont[Byte][Y] & (0x80 >> X)) ? ConsoleInk : ConsolePaper);
    if (Same) return Byte;
  }
  return -2;
}

Picture Paint(const std::string& Text) {
  ConsoleOverlay = Text;
  Picture P;
  PaintConsoleOverlay(P.Pixels.data(), Pitch);
  // The overlay is global, so text left here would show up in whatever is painted next.
  ConsoleOverlay.clear();
  return P;
}

struct Cell {
  int Row, Column, Shows;
};

struct OverlayCase {
  const char* Name;
  std::string Text;
  std::vector<Cell> Expected;
};

TEST(ConsoleOverlay, LaysTextOutAsAPcTextScreen) {
  const std::string Full(80, 'x');
  std::string ThirtyOneLines;
  for (int I = 0; I <= 30; ++I)
    ThirtyOneLines += (I ? "\r\n" : "") + std::string(1, char('A' + I % 26));
  const OverlayCase Cases[] = {
      {"from the top left", "AB", {{0, 0, 'A'}, {0, 1, 'B'}, {0, 2, -1}, {1, 0, -1}}},
      {"CR LF starts the next row", "\r\nX", {{0, 0, -1}, {1, 0, 'X'}, {1, 1, -1}}},
      {"CR alone returns to column 0", "abc\rZ", {{0, 0, 'Z'}, {0, 1, 'b'}, {0, 2, 'c'}}},
      {"LF alone keeps the column", "ab\nc", {{0, 1, 'b'}, {1, 0, -1}, {1, 2, 'c'}}},
      {"a blank is painted, on its background", "a b", {{0, 1, ' '}, {0, 3, -1}}},
      {"the 81st character starts the next row", Full + "y", {{0, 79, 'x'}, {1, 0, 'y'}}},
      {"a full row then CR LF leaves an empty row", Full + "\r\nz", {{1, 0, -1}, {2, 0, 'z'}}},
      {"the top row scrolls away",
       ThirtyOneLines,
       {{0, 0, 'B'}, {1, 0, 'C'}, {28, 0, 'D'}, {29, 0, 'E'}, {29, 1, -1}}},
      {"the last row, filled, scrolls too",
       std::string(29, '\n') + Full + "q",
       {{28, 0, 'x'}, {29, 0, 'q'}, {29, 1, -1}}},
  };
  for (const OverlayCase& C : Cases) {
    Picture P = Paint(C.Text);
    for (const Cell& E : C.Expected)
      EXPECT_EQ(CellShows(P, E.Row, E.Column), E.Shows)
          << C.Name << ": row " << E.Row << ", column " << E.Column;
    // The 8 columns from 640 to 647 lie inside the pitch but outside the raster.
    for (int Y = 0; Y < 480; ++Y)
      for (int X = 640; X < Pitch; ++X)
        ASSERT_EQ(P.Pixels[size_t(Y) * Pitch + X], Backdrop) << C.Name << ": beyond the picture";
  }
}

TEST(ConsoleOverlay, NothingToShowLeavesThePicture) {
  Picture P = Paint("");
  for (uint32_t Pixel : P.Pixels) ASSERT_EQ(Pixel, Backdrop);
}

TEST(ConsoleOverlay, TheReportLineReadsInDistinctGlyphs) {
  // Every character of the report has ink of its own; the blank has none.
  const std::string Report = "Illegal function call in module TARN040  at address 0123:4567";
  for (unsigned char C : Report) {
    bool Ink = false;
    for (uint8_t Row : ConsoleFont[C]) Ink = Ink || Row;
    EXPECT_EQ(Ink, C != ' ') << "glyph " << int(C);
  }
  for (unsigned char A : std::string("Il1O0:"))
    for (unsigned char B : std::string("Il1O0:"))
      if (A != B) {
        EXPECT_NE(std::string(ConsoleFont[A], ConsoleFont[A] + 16),
                  std::string(ConsoleFont[B], ConsoleFont[B] + 16))
            << A << " and " << B;
      }
}

TEST(ConsoleCodePage, TypedCharactersFindTheirPcByte) {
  // A byte of -1 means that the code page has no such character; code point 0 is expected to give
  // -1 too, not byte 0.
  const struct {
    uint32_t CodePoint;
    int Byte;
  } Cases[] = {
      {'A', 65},
      {'~', 126},
      {0x00E9, 130} /* é */,
      {0x00DF, 225} /* ß */,
      {0x2588, 219} /* full block */,
      {0x00A7, 21} /* § */,
      {0x20AC, -1} /* € */,
      {0, -1},
  };
  for (const auto& C : Cases) EXPECT_EQ(CodePageByte(C.CodePoint), C.Byte) << C.CodePoint;
}

}  // namespace
