// Bitmap font files: "fonts\" NAME [".fnt"], a header word 256, 128 glyph records
// of 8 bytes and 16-bit glyph rows, all little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compat/source_location.h"

struct GlyphRecord {
  int16_t Advance;
  int16_t Rows;
  int32_t BitmapPos;  // 1-based file position of the first row word
};

constexpr int16_t FontHeaderWord = 256;  // bytes 0, 1
constexpr int32_t GlyphTableEnd = 1026;  // header and 128 records; bitmaps may follow
constexpr int16_t GlyphCount = 128;
constexpr int16_t MaxGlyphRows = 16383;
constexpr int16_t SpaceGlyph = 0;
constexpr int16_t DollarGlyph = 4;
constexpr int16_t LineHeightGlyph = 33;  // "A": its Rows is the line height
constexpr int16_t SubstituteGlyph = 127;

// "fonts\" in front, ".fnt" added when the name has no ".".
std::string FontPath(const std::string& FontName);
// 32..126 give 0..94; every other code gives the substitute glyph 127.
int16_t GlyphIndex(uint8_t Code);

// A font name comes from a content file that anyone may edit, so its path must
// stay inside "fonts": no ".." component, no leading "\" or "/", no drive letter
// or other colon.
bool FontNameStaysInFonts(const std::string& FontName);

// Opens the font of a name for one call of the renderer and checks its header.
// Returns its file number, or 0 when there is no font (missing, zero-length or a
// wrong header; nothing is created or deleted). A name that would leave "fonts"
// stops with "Bad file name", a missing directory with "Path not found", anything
// but a plain file with "Path/File access error".
int16_t OpenFont(const std::string& FontName,
                 std::source_location Where = std::source_location::current());
// The same for a path as the file layer takes it, without the name rules: for
// tools that read a font file where it lies.
int16_t OpenFontFile(const std::string& Path,
                     std::source_location Where = std::source_location::current());

// Reads the record of a glyph index; bytes past the end of the file read as 0.
GlyphRecord ReadGlyphRecord(int16_t FontFile, int16_t Index,
                            std::source_location Where = std::source_location::current());
// Positions the file at the record's bitmap; a BitmapPos of 0 or less stops with
// "Bad record number".
void SeekBitmap(int16_t FontFile, const GlyphRecord& Record,
                std::source_location Where = std::source_location::current());
// Rows outside 0..16383 stop with "Subscript out of range".
void CheckGlyphRows(const GlyphRecord& Record,
                    std::source_location Where = std::source_location::current());
// Reads Rows row words from the current position into Masks (resized to Rows, so
// one vector serves a whole call); rows past the end of the file read as 0. Stops
// with "Out of memory" when the array cannot be had.
void ReadRowMasks(int16_t FontFile, int16_t Rows, std::vector<uint16_t>& Masks,
                  std::source_location Where = std::source_location::current());

// SeekByte to Position, then ReadRowMasks of Rows rows, but only of the rows that
// begin inside the file: those past its end would read as 0, so they are left out.
// Returns how many rows Masks holds, all of them read from the file.
int16_t ReadRowMasksAt(int16_t FontFile, int32_t Position, int16_t Rows,
                       std::vector<uint16_t>& Masks,
                       std::source_location Where = std::source_location::current());
