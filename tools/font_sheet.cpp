/*
 * Turns a font into an editable text sheet and a sheet back into font bytes, with a GlyphSet as
 * the meeting point. ReadOpenFont or ParseSheet fills the set, indexed by glyph index; FormatSheet
 * or BuildFont writes it out. UsedGlyphs gives the one order in which reading, writing and the
 * completeness check walk the glyphs, so the same set gives the same bytes. A fault in a sheet is
 * thrown as SheetError, while a fault in a font stops the run inside Tarn's readers, and
 * FatalMessage then picks the message out of the console text.
 */
#include "font_sheet.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "host/headless/headless.h"
#include "platform/files.h"
#include "text/font.h"

const char* const SheetHeader = "tarn-font sheet 1";

// The glyph indices a font file uses: 32..126 and the substitute.
std::vector<int16_t> UsedGlyphs() {
  // Indices 0..94 are codes 32..126. The order matters: BuildFont appends bitmaps in it, so
  // another order would give other font bytes.
  std::vector<int16_t> Out;
  for (int16_t I = 0; I <= 94; ++I) Out.push_back(I);
  Out.push_back(SubstituteGlyph);
  return Out;
}

int CodeOf(int16_t Index) { return Index == SubstituteGlyph ? 127 : Index + 32; }

std::string GlyphLabel(int16_t Index) {
  std::string Label = "glyph " + std::to_string(CodeOf(Index));
  if (Index == SubstituteGlyph) return Label + " substitute";
  return Label + " '" + char(Index + 32) + "'";
}

// Bit 15 is the leftmost pixel: 0xA000 gives "#.#" and then thirteen dots.
static std::string RowText(uint16_t Mask) {
  std::string Row(16, '.');
  for (int B = 0; B < 16; ++B)
    if (Mask & (0x8000u >> B)) Row[size_t(B)] = '#';
  return Row;
}

std::string FormatSheet(const GlyphSet& Glyphs, const std::vector<std::string>& Comments) {
  std::string Out = std::string(SheetHeader) + "\n";
  // A comment must be a single line, for only its start gets the "; " that makes ParseSheet skip
  // it.
  for (const std::string& C : Comments) Out += "; " + C + "\n";
  for (int16_t I : UsedGlyphs()) {
    const SheetGlyph& G = Glyphs[size_t(I)];
    Out += '\n';
    Out += GlyphLabel(I) + " advance " + std::to_string(G.Advance) + " rows " +
           std::to_string(G.Rows.size()) + "\n";
    for (uint16_t Mask : G.Rows) Out += RowText(Mask) + "\n";
  }
  return Out;
}

// A cursor over one line of a sheet, for the glyph lines.
namespace {
struct LineReader {
  const std::string& Text;
  size_t At = 0;
  void SkipSpaces() {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t')) ++At;
  }
  std::string Word() {
    SkipSpaces();
    size_t Start = At;
    while (At < Text.size() && Text[At] != ' ' && Text[At] != '\t') ++At;
    return Text.substr(Start, At - Start);
  }
  // The nine-character limit keeps std::stol within a 32-bit long, and Used must reach the word's
  // end, so "7x" is refused. Value may be set even when the result is false.
  bool Number(long Low, long High, long& Value) {
    std::string W = Word();
    if (W.empty() || W.size() > 9) return false;
    size_t Used = 0;
    try {
      Value = std::stol(W, &Used, 10);
    } catch (...) {
      return false;
    }
    return Used == W.size() && Value >= Low && Value <= High;
  }
  bool AtEnd() {
    SkipSpaces();
    return At == Text.size();
  }
};
}  // namespace

GlyphSet ParseSheet(const std::string& Text, const std::string& Name) {
  // Sized once and never grown, since Open points into it from one line to the next.
  GlyphSet Glyphs(GlyphCount);
  // Throws, so no check below needs a return after it.
  auto Error = [&](int Line, const std::string& What) -> void {
    throw SheetError{Name + ":" + std::to_string(Line) + ": " + What};
  };
  bool SawHeader = false;
  SheetGlyph* Open = nullptr;  // the glyph whose rows are being read
  size_t Wanted = 0;
  int16_t OpenIndex = 0;
  int LineNo = 0;
  // Catches a glyph with too few rows; one row too many is caught as it is read. This must run
  // before Open, Wanted and OpenIndex move on to the next glyph, and once more after the last
  // line.
  auto CloseGlyph = [&]() {
    if (Open && Open->Rows.size() != Wanted)
      Error(Open->Line, GlyphLabel(OpenIndex) + ": " + std::to_string(Open->Rows.size()) +
                            " row lines follow, but its line says rows " + std::to_string(Wanted));
    Open = nullptr;
  };

  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    ++LineNo;
    // Dropping a final CR lets a sheet with CR LF line ends parse. A row without ink needs at
    // least one ".", as an empty line is skipped.
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
      Line.pop_back();
    size_t First = Line.find_first_not_of(" \t");
    if (First == std::string::npos || Line[First] == ';') continue;
    if (!SawHeader) {
      if (Line != SheetHeader)
        Error(LineNo, std::string("the first line must be \"") + SheetHeader + "\"");
      SawHeader = true;
      continue;
    }
    if (Line[First] == '#' || Line[First] == '.') {
      if (First != 0) Error(LineNo, "a row line starts in column 1");
      if (!Open) Error(LineNo, "a row line outside a glyph");
      if (Open->Rows.size() == Wanted)
        Error(LineNo, "more row lines than " + GlyphLabel(OpenIndex) + " on line " +
                          std::to_string(Open->Line) + " says (rows " + std::to_string(Wanted) +
                          ")");
      if (Line.size() > 16) Error(LineNo, "a row is at most 16 pixels wide");
      uint16_t Mask = 0;
      // "#.#" sets 0x8000 and 0x2000, giving 0xA000; the columns a short line leaves out stay 0.
      for (size_t B = 0; B < Line.size(); ++B) {
        if (Line[B] == '#') Mask = uint16_t(Mask | (0x8000u >> B));
        else if (Line[B] != '.') Error(LineNo, "a row holds only \"#\" and \".\"");
      }
      Open->Rows.push_back(Mask);
      continue;
    }
    LineReader R{Line};
    if (R.Word() != "glyph")
      Error(LineNo, "expected a glyph line, a row of \"#\" and \".\", or a \";\" comment");
    CloseGlyph();
    long Code = 0, Advance = 0, Rows = 0;
    if (!R.Number(32, 127, Code)) Error(LineNo, "the glyph's code is a number 32..127");
    const int16_t Index = Code == 127 ? SubstituteGlyph : GlyphIndex(uint8_t(Code));
    R.SkipSpaces();
    if (Code == 127) {
      if (R.Word() != "substitute") Error(LineNo, "glyph 127 is written \"glyph 127 substitute\"");
    } else {
      const std::string Expected = std::string("'") + char(Code) + "'";
      // Compared in place, not through Word(), which would split the quoted space of glyph 32. At
      // is at most the line's length here, so compare cannot throw.
      if (Line.compare(R.At, 3, Expected) != 0)
        Error(LineNo, "glyph " + std::to_string(Code) + " is written \"glyph " +
                          std::to_string(Code) + " " + Expected + "\"");
      R.At += 3;
    }
    if (R.Word() != "advance" || !R.Number(-32768, 32767, Advance))
      Error(LineNo, "expected \"advance\" and a number -32768..32767");
    if (R.Word() != "rows" || !R.Number(0, MaxGlyphRows, Rows))
      Error(LineNo, "expected \"rows\" and a number 0.." + std::to_string(MaxGlyphRows));
    if (!R.AtEnd()) Error(LineNo, "unexpected text after the row count");
    SheetGlyph& G = Glyphs[size_t(Index)];
    if (G.Present)
      Error(LineNo, GlyphLabel(Index) + " is already given on line " + std::to_string(G.Line));
    G.Present = true;
    G.Line = LineNo;
    G.Advance = int16_t(Advance);
    Open = &G;
    OpenIndex = Index;
    Wanted = size_t(Rows);
  }
  if (!SawHeader) Error(std::max(LineNo, 1), std::string("no \"") + SheetHeader + "\" line");
  CloseGlyph();
  for (int16_t I : UsedGlyphs())
    if (!Glyphs[size_t(I)].Present)
      Error(std::max(LineNo, 1), GlyphLabel(I) + " is missing; a sheet gives every glyph 32..127");
  return Glyphs;
}

// Low byte first: 258 in two bytes is 02 01. The bytes must already exist, as nothing is appended.
static void PutLE(std::string& Bytes, size_t At, uint32_t Value, int Count) {
  for (int I = 0; I < Count; ++I) Bytes[At + size_t(I)] = char((Value >> (8 * I)) & 0xFF);
}

std::string BuildFont(const GlyphSet& Glyphs) {
  std::string Bytes(size_t(GlyphTableEnd), '\0');
  PutLE(Bytes, 0, uint16_t(FontHeaderWord), 2);
  std::map<std::vector<uint16_t>, int32_t> Stored;  // bitmap -> its BitmapPos
  for (int16_t I : UsedGlyphs()) {
    const SheetGlyph& G = Glyphs[size_t(I)];
    // A glyph without rows reads nothing, but its position must still be valid.
    int32_t Pos = GlyphTableEnd + 1;
    if (!G.Rows.empty()) {
      auto Found = Stored.find(G.Rows);
      if (Found != Stored.end()) {
        Pos = Found->second;
      } else {
        // BitmapPos counts from 1: the first bitmap stored starts at offset GlyphTableEnd and gets
        // GlyphTableEnd + 1.
        Pos = int32_t(Bytes.size()) + 1;
        Stored.emplace(G.Rows, Pos);
        for (uint16_t Mask : G.Rows) {
          Bytes.push_back(char(Mask & 0xFF));
          Bytes.push_back(char(Mask >> 8));
        }
      }
    }
    // Two header bytes, then eight per record: 'A', index 33, is at 2 + 8 * 33 = 266.
    const size_t Record = 2 + 8 * size_t(I);
    PutLE(Bytes, Record, uint16_t(G.Advance), 2);
    PutLE(Bytes, Record + 2, uint16_t(G.Rows.size()), 2);
    PutLE(Bytes, Record + 4, uint32_t(Pos), 4);
  }
  return Bytes;
}

GlyphSet ReadOpenFont(int16_t Font, std::string& Doing) {
  GlyphSet Glyphs(GlyphCount);
  for (int16_t I : UsedGlyphs()) {
    // Set before the reads, so that it still names the glyph when one of them stops the run.
    Doing = GlyphLabel(I);
    const GlyphRecord R = ReadGlyphRecord(Font, I);
    SeekBitmap(Font, R);
    CheckGlyphRows(R);
    SheetGlyph& G = Glyphs[size_t(I)];
    G.Present = true;
    G.Advance = R.Advance;
    ReadRowMasks(Font, R.Rows, G.Rows);
  }
  return Glyphs;
}

// The message of Tarn's last fatal report.
std::string FatalMessage() {
  const std::string& Text = HeadlessConsoleText;
  auto At = Text.find(" in module ");
  if (At == std::string::npos) return "stopped";
  auto Start = Text.rfind("\r\n", At);
  Start = Start == std::string::npos ? 0 : Start + 2;
  return Text.substr(Start, At - Start);
}
