// Font files for the text tests, built byte by byte so that each shows its case.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/surface.h"
#include "text/font.h"

// The header, 128 records and the row words appended after the table.
struct FontBuilder {
  std::array<GlyphRecord, 128> Records{};
  std::vector<uint16_t> Words;

  // Appends a bitmap; returns its BitmapPos.
  int32_t Bitmap(const std::vector<uint16_t>& Rows) {
    const int32_t Pos = 1027 + 2 * int32_t(Words.size());
    Words.insert(Words.end(), Rows.begin(), Rows.end());
    return Pos;
  }
  // Gives the glyph of a character code its own bitmap.
  FontBuilder& Glyph(uint8_t Code, int16_t Advance, const std::vector<uint16_t>& Rows) {
    Records[size_t(GlyphIndex(Code))] = {Advance, int16_t(Rows.size()), Bitmap(Rows)};
    return *this;
  }
  // Every record: the same advance and one shared bitmap.
  FontBuilder& All(int16_t Advance, const std::vector<uint16_t>& Rows) {
    const int32_t Pos = Bitmap(Rows);
    for (GlyphRecord& R : Records) R = {Advance, int16_t(Rows.size()), Pos};
    return *this;
  }
  std::string Bytes() const {
    std::string B = {'\0', '\1'};
    auto Put = [&B](uint32_t V, int N) {
      for (int I = 0; I < N; ++I) B.push_back(char((V >> (8 * I)) & 0xFF));
    };
    for (const GlyphRecord& R : Records) {
      Put(uint16_t(R.Advance), 2);
      Put(uint16_t(R.Rows), 2);
      Put(uint32_t(R.BitmapPos), 4);
    }
    for (uint16_t W : Words) Put(W, 2);
    return B;
  }
};

// (x, y, colour index) of every pixel that is not Paper.
using Pixel = std::tuple<int, int, int>;
inline std::set<Pixel> PixelsNot(uint8_t Paper) {
  std::set<Pixel> Out;
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X)
      if (SurfaceRaster[Y][X] != Paper) Out.emplace(X, Y, SurfaceRaster[Y][X]);
  return Out;
}
