// Tarn's built-in console font and the painter that shows console text over a
// presented picture while the raster is up (the fatal report and its prompt).
#pragma once
#include <cstdint>

constexpr int ConsoleFontWidth = 8;
constexpr int ConsoleFontHeight = 16;
// The text screen the overlay lays its text on: 80 x 30 cells fill 640 x 480.
constexpr int ConsoleColumns = 80;
constexpr int ConsoleRows = 30;

// One glyph per byte of the PC code page, 16 rows, bit 7 the leftmost pixel.
extern const uint8_t ConsoleFont[256][ConsoleFontHeight];
// The Unicode character of each byte of the PC code page (0..31 and 127 as the
// pictures a PC shows for them).
extern const uint16_t ConsoleCodePage[256];
// The byte of the PC code page that shows the character, or -1 when it has none.
int CodePageByte(uint32_t CodePoint);

// Light grey on black, so that the text reads on any picture.
constexpr uint32_t ConsoleInk = 0xFFAAAAAA;
constexpr uint32_t ConsolePaper = 0xFF000000;

// Draws ConsoleOverlay over a 640 x 480 ARGB8888 picture (Pitch pixels from one
// row to the next) as a PC's text screen would show it, from the top left: CR
// returns to column 0, LF moves down a row, the 81st character of a row goes to
// the start of the next, and a move below the last row scrolls the top row away.
// Every other byte is drawn as its glyph. Only cells that received a character
// are painted, each on its black background; the rest of the picture shows.
void PaintConsoleOverlay(uint32_t* Pixels, int Pitch);
