// Glyph sheets: Tarn's fonts as text a person can edit, and the font file a sheet
// builds into. Shared by tarn-font and the page's font editor (tarn_font_page.cpp),
// so that both write the same bytes of the same sheet.
//
// A sheet is text. Its first line is "tarn-font sheet 1"; lines starting with ";"
// are comments and blank lines are ignored. Each glyph is a line
//     glyph 65 'A' advance 7 rows 13
// (glyph 127, the substitute for every other code, is written "glyph 127 substitute")
// followed by exactly that many row lines of "#" (ink) and "." (none), leftmost
// pixel first, up to 16 characters; a shorter line means "." for the rest. Every
// glyph 32..127 must be there, in any order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern const char* const SheetHeader;  // "tarn-font sheet 1"

struct SheetGlyph {
  bool Present = false;
  int Line = 0;  // the glyph line in its sheet
  int16_t Advance = 0;
  std::vector<uint16_t> Rows;
};
using GlyphSet = std::vector<SheetGlyph>;  // by glyph index, GlyphCount of them

// What is wrong with a sheet, as "NAME:LINE: what".
struct SheetError {
  std::string Text;
};

// The glyph indices a font file uses: 32..126 and the substitute.
std::vector<int16_t> UsedGlyphs();
int CodeOf(int16_t Index);
// "glyph 65 'A'", "glyph 127 substitute".
std::string GlyphLabel(int16_t Index);

// The sheet of the glyphs, each comment a "; " line after the first.
std::string FormatSheet(const GlyphSet& Glyphs, const std::vector<std::string>& Comments);
// The glyphs of a sheet named Name (for its errors); a fault throws SheetError.
GlyphSet ParseSheet(const std::string& Text, const std::string& Name);
// The font file of the glyphs, laid out one way only: the header, the records,
// then the bitmaps in glyph order, each bitmap stored once however many glyphs
// share it. So a font read into a sheet builds back byte for byte.
std::string BuildFont(const GlyphSet& Glyphs);

// Every used glyph of an open font, read through Tarn's own font reader: a fault
// stops as the desktop would (through the host's exit). Doing names the glyph
// being read, for the report.
GlyphSet ReadOpenFont(int16_t Font, std::string& Doing);
// The message of the headless host's last fatal report, or "stopped".
std::string FatalMessage();
