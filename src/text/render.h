// The formatted text renderer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_words.h"

enum : int16_t { AttrBold = 1, AttrUnderline = 2, AttrItalic = 4 };
// The width that x = -1 (centre) and x = -2 (right-align) align against: the
// raster's, so centred text is centred on the screen and right-aligned text ends
// at its right edge.
constexpr int32_t AlignWidth = 640;

// Draws Text with its markup at (X, Y), or centred (X = -1) or right-aligned (X = -2).
// FontName is rewritten into its path; Colour keeps the last colour code's value;
// TextAttr is back at its entry value after every call that found its font.
void DrawText(const std::string& Text, int16_t& X, int16_t& Y, int16_t& Colour,
              std::string& FontName, int16_t& TextAttr);
// True when the last DrawText found its font: it was there, not empty, and began
// with a font's header (it may still have failed further on).
bool LastTextFoundFont();
// The lines the last DrawText drew, in order, each where its pen started: none
// when it found no font or was held back by a font being saved.
const std::vector<DrawnLine>& LastTextLines();

// One step of the walk over a text, shared by drawing and measuring.
struct TextStep {
  enum Kind : uint8_t {
    Glyph,      // Value: the glyph index to place
    LineBreak,  // a carriage return
    Toggle,     // Value: the attribute bit a $b, $u or $i flips
    SetColour,  // Value: the colour of a $c code
    Nothing,    // a "$" with any other code letter, or at the end
  } Kind;
  int16_t Value;
};
// Reads the step that starts at Text[At] (At < Length) and moves At past it.
// The digits of a colour code accumulate within 16 bits, wrapping as two's
// complement: 65536 gives 0, 32768 gives -32768.
TextStep NextTextStep(const std::string& Text, int32_t Length, int32_t& At);

// The widest line of Text in the open font, from glyph records alone.
int32_t MeasureWidestLine(const std::string& Text, int16_t FontFile);
// StartX for X: aligned within Width for -1 and -2 (truncating division on each
// operand), X itself otherwise.
int32_t AlignedStartX(int16_t X, int32_t Width, int32_t WidestLine);
