/*
 * Turns Unicode characters into PC code page bytes and paints console text over a finished
 * picture. The painter replays the whole of ConsoleOverlay into a local grid of cells on each
 * call, so scrolling is settled before a pixel is touched and nothing carries over between calls.
 */
#include "host/console_font.h"

#include <array>

#include "host/desktop_state.h"

int CodePageByte(uint32_t CodePoint) {
  if (CodePoint >= 32 && CodePoint < 127) return int(CodePoint);
  if (CodePoint == 0) return -1;
  for (int Byte = 1; Byte < 256; ++Byte)
    if (ConsoleCodePage[Byte] == CodePoint) return Byte;
  return -1;
}

namespace {
// A cell of the text screen: the byte shown, or -1 while nothing was written there.
using TextScreen = std::array<std::array<int16_t, ConsoleColumns>, ConsoleRows>;

void NextRow(TextScreen& Screen, int& Row) {
  if (Row < ConsoleRows - 1) {
    ++Row;
    return;
  }
  // Copying upwards from row 0 reads each row before it is overwritten; the freed last row becomes
  // unwritten again.
  for (int R = 0; R + 1 < ConsoleRows; ++R) Screen[R] = Screen[R + 1];
  Screen[ConsoleRows - 1].fill(-1);
}
}  // namespace

void PaintConsoleOverlay(uint32_t* Pixels, int Pitch) {
  if (ConsoleOverlay.empty()) return;
  TextScreen Screen;
  for (auto& Line : Screen) Line.fill(-1);
  int Row = 0, Column = 0;
  // Unsigned, so that bytes 128 to 255 index the font and never look like the -1 of an unwritten
  // cell.
  for (unsigned char C : ConsoleOverlay) {
    if (C == '\r') {
      Column = 0;
    } else if (C == '\n') {
      NextRow(Screen, Row);
    } else {
      Screen[Row][Column] = C;
      // The wrap comes with the 80th character itself, so an LF right after a full row moves down
      // a second time.
      if (++Column == ConsoleColumns) {
        Column = 0;
        NextRow(Screen, Row);
      }
    }
  }
  for (int R = 0; R < ConsoleRows; ++R)
    for (int Col = 0; Col < ConsoleColumns; ++Col) {
      if (Screen[R][Col] < 0) continue;
      const uint8_t* Glyph = ConsoleFont[Screen[R][Col]];
      for (int Y = 0; Y < ConsoleFontHeight; ++Y) {
        uint32_t* Out = Pixels + size_t(R * ConsoleFontHeight + Y) * Pitch + Col * ConsoleFontWidth;
        for (int X = 0; X < ConsoleFontWidth; ++X)
          Out[X] = (Glyph[Y] & (0x80 >> X)) ? ConsoleInk : ConsolePaper;
      }
    }
}
