/*
 * Reads one content file through the same calls as the desktop's reader, then reports what a stop,
 * a wrong kind or odd values in it would do. The fields come from the reader inside Attempt, while
 * a separate copy of the raw bytes serves the line-end check and turns field offsets into line and
 * column. Later steps rely on the early returns before them, since all six fields exist only when
 * the reader did not stop and the kind is "Text". What is learned goes on to other checks: colours
 * into TextColours, and the font with its text and position into UseFont.
 */
#include "tarn_check/content_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "content/content.h"
#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "tarn_check/attempt.h"
#include "tarn_check/font_check.h"
#include "tarn_check/line_end_warning.h"
#include "tarn_check/palette_check.h"
#include "tarn_check/report.h"
#include "tarn_check/window_places.h"
#include "text/render.h"

void CheckContent(const std::string& Name, int Window) {
  // Both files are read on every pass, whichever window is active.
  const std::string When = "on its first pass";
  const std::string Bytes = DataFileBytes(Name);
  CheckLineEnds(Name, Bytes);

  struct Field {
    const char* Name;
    // Where the reader began on the field, which can be before its leading spaces; SkipSpaces
    // moves on to the value when a place is shown.
    int64_t Start;
    bool IsNumber;
    std::string Text;  // a string field's value
    int16_t Number = 0;
  };
  std::vector<Field> Fields;
  // The reads of the desktop's content reader, in its order.
  const auto Stop = Attempt([&] {
    const int16_t N = FreeFileNumber();
    OpenInput(Name, N);
    auto Read = [&](bool IsNumber) {
      // The count of fields already stored is the index of the next one, so the names follow the
      // order of the Read calls below.
      const char* What = ContentFieldNames[Fields.size()];
      // Set before the input call, so after a stop it still names the field that failed, which was
      // never pushed to Fields.
      FieldBeingRead = What;
      if (IsNumber) Fields.push_back({What, 0, true, "", InputInteger(N)});
      else Fields.push_back({What, 0, false, InputString(N)});
      Fields.back().Start = LastFieldStart;
    };
    Read(false);
    // Any other kind ends the read with one field stored, and that is not a stop.
    if (Fields[0].Text != "Text") return;
    Read(false);
    Read(true);
    Read(true);
    Read(true);
    Read(false);
  });
  // A stop whose last file work was not a field is reported against the file as a whole, as there
  // is no field place to name.
  if (Stop && LastFileWork != FileWork::Field) {
    Error(Name, Quote(*Stop) + " opening it: the desktop stops " + When);
    return;
  }
  Say(Shown + Name + ": window " + std::to_string(Window));
  // After a stop part-way this still lists the fields that were read before it.
  for (const Field& F : Fields) {
    const std::string Value = F.IsNumber ? std::to_string(F.Number) : "\"" + Escaped(F.Text) + "\"";
    char Label[64];
    std::snprintf(Label, sizeof Label, "  %-6s %-9s ",
                  LineColumn(Bytes, SkipSpaces(Bytes, F.Start)).c_str(), F.Name);
    Say(Label + Value);
  }
  if (Stop) {
    Error(FieldPlace(Name, Bytes, LastFieldStart),
          Quote(*Stop) + " reading the " + FieldBeingRead + " field: the desktop stops " + When);
    return;
  }
  const std::string KindPlace = FieldPlace(Name, Bytes, Fields[0].Start);
  const std::string& Kind = Fields[0].Text;
  if (Kind != "Text") {
    std::string Folded = Kind;
    std::transform(Folded.begin(), Folded.end(), Folded.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    if (Kind.rfind("\xEF\xBB\xBF", 0) == 0)
      Warning(KindPlace,
              "the file starts with a UTF-8 byte order mark, so its kind is not "
              "\"Text\" and window " +
                  std::to_string(Window) + " shows nothing; save it without one");
    else
      Warning(KindPlace, Folded == "text"
                             ? "the kind \"" + Escaped(Kind) + "\" is not \"Text\": letter case " +
                                   "matters, and window " + std::to_string(Window) +
                                   " shows nothing"
                             : "the kind \"" + Escaped(Kind) + "\" is not \"Text\": window " +
                                   std::to_string(Window) + " shows nothing");
    return;
  }

  const std::string& Text = Fields[1].Text;
  const std::string TextPlace = FieldPlace(Name, Bytes, Fields[1].Start);
  const int16_t OffsetX = Fields[2].Number, OffsetY = Fields[3].Number, Colour = Fields[4].Number;
  const std::string FontName = Fields[5].Text;
  const std::string Who = Name + "'s text";
  const std::string DrawWhen = WhenDrawn(Window);

  // Colours: the one the text starts in and every colour code.
  if (Colour < 0 || Colour > 15)
    Warning(FieldPlace(Name, Bytes, Fields[4].Start), "the colour " + std::to_string(Colour) +
                                                          " is not 0..15: it draws as " +
                                                          std::to_string(ColourIndex(Colour)));
  TextColours[ColourIndex(Colour)].insert(Who);
  // A quoted text stands in the file byte for byte, so a place inside it can be
  // named exactly; an unquoted one is named by its start.
  const int64_t Opening = SkipSpaces(Bytes, Fields[1].Start);
  const bool Quoted = Opening < int64_t(Bytes.size()) && Bytes[size_t(Opening)] == '"';
  // The 1 steps over the opening quote: with the quote at offset 10, index 3 of the text is offset
  // 14 in the file.
  auto PlaceInText = [&](int32_t I) {
    return Quoted ? Name + ":" + LineColumn(Bytes, Opening + 1 + I) : TextPlace;
  };
  const int32_t Length = int32_t(std::min<size_t>(Text.size(), INT32_MAX));
  std::set<std::string> Codes;
  for (int32_t At = 0; At < Length;) {
    const int32_t Start = At;
    const TextStep S = NextTextStep(Text, Length, At);
    if (S.Kind != TextStep::SetColour) continue;
    TextColours[ColourIndex(S.Value)].insert(Who);
    // NextTextStep has moved At past the code, so Start to At is the code as written.
    const std::string Code = Text.substr(size_t(Start), size_t(At - Start));
    std::string Digits = Code.substr(2);
    // Leading zeros go first, so "007" becomes "7"; for all zeros the search gives npos, and min
    // turns that into erasing the whole string.
    Digits.erase(0, std::min(Digits.find_first_not_of('0'), Digits.size()));
    // The length test comes before stoi, which would throw on a number too long for an int. The
    // insert runs last, so just the codes above 15 enter the set and each spelling is warned of
    // once.
    if ((Digits.size() > 2 || (!Digits.empty() && std::stoi(Digits) > 15)) &&
        Codes.insert(Code).second)
      Warning(PlaceInText(Start), "the colour code " + Code + " is above 15: it draws as " +
                                      std::to_string(ColourIndex(S.Value)));
  }
  // Bytes the renderer draws as the substitute glyph.
  int LineFeeds = 0;
  int32_t FirstLineFeed = -1, FirstOther = -1;
  std::set<unsigned char> Others;
  for (int32_t I = 0; I < Length; ++I) {
    const unsigned char C = uint8_t(Text[size_t(I)]);
    if (C == '\n') {
      if (!LineFeeds++) FirstLineFeed = I;
    } else if (C != '\r' && (C < 32 || C > 126)) {
      if (Others.empty()) FirstOther = I;
      Others.insert(C);
    }
  }
  if (LineFeeds)
    Warning(PlaceInText(FirstLineFeed),
            "the text holds " + std::to_string(LineFeeds) +
                " line feed(s), each drawn as the substitute glyph 127; inside a text a line "
                "break is a CR alone");
  if (!Others.empty()) {
    std::string List;
    for (unsigned char C : Others)
      List += (List.empty() ? "" : " ") + Escaped(std::string(1, char(C)));
    Warning(PlaceInText(FirstOther), "the text holds bytes outside 32..126 (" + List +
                                         "), each drawn as the substitute glyph 127");
  }

  // The place the desktop draws at, with the windows where start-up puts them.
  const StartRect& W = StartWindow[Window];
  // Summed in 32 bits so that a result outside 16 bits can be seen and reported: X1 100 with
  // offset 32767 gives 32869.
  const int32_t X = W.X1 + OffsetX + 2, Y = W.Y1 + OffsetY + 20;
  FontUser U{Who, FieldPlace(Name, Bytes, Fields[5].Start), TextPlace, Text, Window};
  if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) {
    // When both are out of range the x offset is the one named.
    Error(FieldPlace(Name, Bytes, Fields[X < -32768 || X > 32767 ? 2 : 3].Start),
          Quote("Overflow") + ": the window's place plus the offsets, (" + std::to_string(X) + "," +
              std::to_string(Y) + "), does not fit 16 bits; the desktop stops " + DrawWhen);
    // The font is still noted, but CheckFont leaves this text out of those that draw.
    U.Draws = false;
  } else {
    U.X = int16_t(X), U.Y = int16_t(Y), U.Colour = Colour;
    Say("  drawn at (" + std::to_string(X) + "," + std::to_string(Y) + ") when window " +
        std::to_string(Window) + " is active at its start-up place");
    if (X == -1 || X == -2)
      Warning(FieldPlace(Name, Bytes, Fields[2].Start),
              "the x offset makes the text's x exactly " + std::to_string(X) +
                  ", which the renderer takes as " +
                  (X == -1 ? "\"centre on the screen\"" : "\"right-align to the screen's edge\""));
  }
  UseFont(FontName, U);
}
