#include "text/render.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/surface.h"
#include "text/font.h"

// Pen sums wrap instead of overflowing. A text of at most 32767 bytes never gets
// near the 32-bit limits; the wrap only keeps a longer one defined.
static int32_t Plus(int32_t A, int32_t B) { return int32_t(uint32_t(A) + uint32_t(B)); }

TextStep NextTextStep(const std::string& Text, int32_t Length, int32_t& At) {
  const uint8_t C = uint8_t(Text[size_t(At++)]);
  if (C == 13) return {TextStep::LineBreak, 0};
  if (C != '$') return {TextStep::Glyph, GlyphIndex(C)};
  if (At >= Length) return {TextStep::Nothing, 0};
  uint8_t Letter = uint8_t(Text[size_t(At++)]);
  if (Letter >= 'A' && Letter <= 'Z') Letter = uint8_t(Letter + ('a' - 'A'));
  switch (Letter) {
    case 'b': return {TextStep::Toggle, AttrBold};
    case 'u': return {TextStep::Toggle, AttrUnderline};
    case 'i': return {TextStep::Toggle, AttrItalic};
    case '$': return {TextStep::Glyph, DollarGlyph};
    case 'c': {
      uint16_t Value = 0;  // unsigned, so the wrap is modular and defined
      while (At < Length && Text[size_t(At)] >= '0' && Text[size_t(At)] <= '9')
        Value = uint16_t(Value * 10 + (Text[size_t(At++)] - '0'));
      return {TextStep::SetColour, int16_t(Value)};
    }
    default: return {TextStep::Nothing, 0};
  }
}

int32_t MeasureWidestLine(const std::string& Text, int16_t FontFile) {
  const int32_t Length = int32_t(std::min<size_t>(Text.size(), INT32_MAX));
  int32_t Line = 0, Widest = 0;
  for (int32_t At = 0; At < Length;) {
    const TextStep Step = NextTextStep(Text, Length, At);
    if (Step.Kind == TextStep::Glyph) {
      Line = Plus(Line, ReadGlyphRecord(FontFile, Step.Value).Advance);
    } else if (Step.Kind == TextStep::LineBreak) {
      Widest = std::max(Widest, Line);
      Line = 0;
    }
  }
  return std::max(Widest, Line);
}

int32_t AlignedStartX(int16_t X, int32_t Width, int32_t WidestLine) {
  if (X == -1) return Width / 2 - WidestLine / 2;
  if (X == -2) return Width - WidestLine;
  return X;
}

// DrawLine takes 16-bit points but the pen is 32-bit. A line off the raster draws
// nothing; otherwise its right end is clipped to x = 640, and its left end then
// fits too, as no line here is longer than 32769 pixels (a row 17 or 18, an
// underline |Advance| + 1). So the pixels are those of an unbounded raster.
static void PenLine(int32_t X1, int32_t Y, int32_t X2, int16_t Colour, uint16_t Mask) {
  if (Y < 0 || Y >= RasterHeight) return;
  const int32_t Left = std::min(X1, X2), Right = std::max(X1, X2);
  if (Right < 0 || Left >= RasterWidth) return;
  DrawLine(int16_t(Left), int16_t(Y), int16_t(std::min<int32_t>(Right, RasterWidth)), int16_t(Y),
           Colour, int16_t(Mask));
}

// Draws rows First..First + Count - 1 of a glyph at (PenX, PenY), all of them on
// the raster, Masks[0] being row First's. A row covers 17 pixels, bit 15 deciding
// both the first and the last; bold draws it again one to the right; italic leans
// the glyph right, moving row r left by r / 3 rounded (row 0 stays).
static void DrawGlyphRows(int32_t PenX, int32_t PenY, int32_t First, int32_t Count,
                          const std::vector<uint16_t>& Masks, bool Italic, bool Bold,
                          int16_t Colour) {
  auto Shift = [Italic](int32_t R) { return Italic ? (R + 1) / 3 : 0; };
  // Pens this far from 0 are never reached by a text of at most 32767 bytes; below
  // them no pen sum wraps, so the reach of the rows is plain arithmetic: from the
  // most-leaned row's left end to the top row's right end.
  constexpr int32_t Far = 1 << 30;
  if (PenX > -Far && PenX < Far) {
    const int32_t Leftmost = PenX - Shift(First + Count - 1);
    const int32_t Rightmost = PenX - Shift(First) + (Bold ? 17 : 16);
    // Wholly beside the raster, as a long text of tall glyphs soon is: nothing shows.
    if (Rightmost < 0 || Leftmost >= RasterWidth) return;
    // Within 16 bits DrawLine's own clipping gives the pixels PenLine would, with
    // less work per row.
    if (Leftmost >= INT16_MIN && Rightmost <= INT16_MAX) {
      for (int32_t R = First; R < First + Count; ++R) {
        const uint16_t Mask = Masks[size_t(R - First)];
        if (Mask == 0) continue;  // a clear row draws nothing
        const int16_t Left = int16_t(PenX - Shift(R)), Y = int16_t(PenY + R);
        DrawLine(Left, Y, int16_t(Left + 16), Y, Colour, int16_t(Mask));
        if (Bold) DrawLine(int16_t(Left + 1), Y, int16_t(Left + 17), Y, Colour, int16_t(Mask));
      }
      return;
    }
  }
  for (int32_t R = First; R < First + Count; ++R) {
    const uint16_t Mask = Masks[size_t(R - First)];
    const int32_t Left = Plus(PenX, -Shift(R)), RowY = Plus(PenY, R);
    PenLine(Left, RowY, Plus(Left, 16), Colour, Mask);
    if (Bold) PenLine(Plus(Left, 1), RowY, Plus(Left, 17), Colour, Mask);
  }
}

static bool FoundFont;
bool LastTextFoundFont() { return FoundFont; }
static std::vector<DrawnLine> LastLines;
const std::vector<DrawnLine>& LastTextLines() { return LastLines; }

// The character a glyph draws, for the lines in words.
static char GlyphText(int16_t Glyph) {
  return Glyph >= 0 && Glyph <= '~' - ' ' ? char(' ' + Glyph) : SubstituteText;
}

// The drawing itself, with the font of that name; nothing when there is none.
static void DrawWithFont(const std::string& Text, int16_t X, int16_t Y, int16_t& Colour,
                         const std::string& Name, int16_t& TextAttr) {
  const int16_t Font = OpenFont(Name);
  FoundFont = Font != 0;
  if (Font == 0) return;
  const int32_t Length = int32_t(std::min<size_t>(Text.size(), INT32_MAX));

  const int32_t StartX =
      X == -1 || X == -2 ? AlignedStartX(X, AlignWidth, MeasureWidestLine(Text, Font)) : X;
  int32_t PenX = StartX, PenY = Y;
  std::vector<uint16_t> Masks;   // one row array for the whole call
  std::vector<DrawnLine> Lines;  // in words, for a host that reads them
  if (ShownWordsWanted) Lines.push_back({StartX, Y, {}});

  for (int32_t At = 0; At < Length;) {
    const TextStep Step = NextTextStep(Text, Length, At);
    switch (Step.Kind) {
      case TextStep::LineBreak: {
        const GlyphRecord A = ReadGlyphRecord(Font, LineHeightGlyph);
        SeekBitmap(Font, A);
        CheckGlyphRows(A);
        PenX = StartX;
        PenY = Plus(PenY, A.Rows);
        if (ShownWordsWanted) Lines.push_back({PenX, PenY, {}});
        break;
      }
      case TextStep::Toggle: TextAttr = int16_t(TextAttr ^ Step.Value); break;
      case TextStep::SetColour: Colour = Step.Value; break;
      case TextStep::Nothing: break;
      case TextStep::Glyph: {
        const GlyphRecord G = ReadGlyphRecord(Font, Step.Value);
        SeekBitmap(Font, G);
        CheckGlyphRows(G);
        // Only the rows that land on the raster are read and drawn: the others
        // draw nothing, and a glyph may be 16383 rows tall, which for a whole
        // text would make one pass take seconds. Rows wholly past the last
        // 32-bit position lie past the end of the file and read as 0.
        const int32_t First = int32_t(std::clamp<int64_t>(-int64_t(PenY), 0, G.Rows));
        const int32_t Last =
            int32_t(std::clamp<int64_t>(int64_t(RasterHeight) - PenY, First, G.Rows));
        const int64_t FirstPos = int64_t(G.BitmapPos) + 2 * int64_t(First);
        if (Step.Value != SpaceGlyph && First < Last && FirstPos <= INT32_MAX) {
          // Rows past the end of the file read as 0 and draw nothing.
          const int32_t Read =
              ReadRowMasksAt(Font, int32_t(FirstPos), int16_t(Last - First), Masks);
          DrawGlyphRows(PenX, PenY, First, Read, Masks, TextAttr & AttrItalic, TextAttr & AttrBold,
                        Colour);
        }
        if (TextAttr & AttrUnderline)
          PenLine(PenX, Plus(PenY, G.Rows - 2), Plus(PenX, G.Advance), Colour, 0xFFFF);
        PenX = Plus(PenX, G.Advance);
        if (ShownWordsWanted) Lines.back().Text += GlyphText(Step.Value);
        break;
      }
    }
  }
  LastLines = std::move(Lines);
  CloseAllFiles();
}

void DrawText(const std::string& Text, int16_t& X, int16_t& Y, int16_t& Colour,
              std::string& FontName, int16_t& TextAttr) {
  const std::string Name = FontName;
  FontName = FontPath(Name);
  const int16_t EntryAttr = TextAttr;
  FoundFont = false;
  LastLines.clear();
  // A font rewritten in place can be read half written; what is drawn from it is
  // then left as it stands, and the next call reads it again.
  ReadWhileSaving(FontName, [&] { DrawWithFont(Text, X, Y, Colour, Name, TextAttr); });
  TextAttr = EntryAttr;
}
