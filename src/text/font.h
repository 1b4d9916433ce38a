// Bitmap font files: "fonts\" NAME [".fnt"], a header word 256, 128 glyph records
// of 8 bytes and 16-bit glyph rows, all little-endian.
#pragma once
#include <cstdint>
#include <string>

struct GlyphRecord {
  int16_t Advance;
  int16_t Rows;
  int32_t BitmapPos;
};

// "fonts\" in front, ".fnt" added when the name has no ".".
std::string FontPath(const std::string& FontName);
// 32..126 give 0..94; every other code gives the substitute glyph 127.
int16_t GlyphIndex(uint8_t Code);
