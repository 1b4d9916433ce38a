/*
 * Gathers the fonts that texts are drawn in and checks each by running the renderer's own reading
 * steps on its glyph records. UseFont fills Fonts with one entry per font file, and CheckFont then
 * takes an entry through opening, a trial read of each glyph, and a comparison of the results with
 * the glyphs its texts need. A failed opening, or a file that is no font, ends the check early.
 * Glyphs that texts use are reported at their place in the file, while bad ones that no text uses
 * share one warning. UseFont calls have to come first, as CheckFont sees just the users already in
 * the entry.
 */
#include "tarn_check/font_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "platform/fault_place.h"
#include "platform/files.h"
#include "tarn_check/attempt.h"
#include "tarn_check/report.h"
#include "tarn_check/text_place_check.h"
#include "text/font.h"
#include "text/render.h"

namespace fs = std::filesystem;

std::vector<FontCheck> Fonts;

namespace {

// The order the desktop first draws the windows' texts in (0: the chrome).
int DrawOrder(int Window) { return Window == 0 ? 0 : Window == 2 ? 1 : 2; }

// A glyph's character code is its index plus 32, so index 33 is 'A', code 65. The substitute does
// not follow that rule and is handled first.
std::string GlyphName(int16_t Index) {
  if (Index == SubstituteGlyph) return "glyph 127 (the substitute)";
  if (Index == SpaceGlyph) return "' ' (space, code 32)";
  return "'" + std::string(1, char(Index + 32)) + "' (code " + std::to_string(Index + 32) + ")";
}

// The glyphs a text makes the renderer seek to, in the order it first meets them:
// every glyph it places, and "A" for each line break.
struct TextGlyphs {
  // Holds each glyph once; a line break adds "A" here but not to Placed, since it takes the height
  // of "A" without drawing it.
  std::vector<int16_t> Order;
  std::set<int16_t> Placed;
};
TextGlyphs GlyphsOf(const std::string& Text) {
  TextGlyphs G;
  const int32_t Length = int32_t(std::min<size_t>(Text.size(), INT32_MAX));
  for (int32_t At = 0; At < Length;) {
    const TextStep S = NextTextStep(Text, Length, At);
    int16_t Index;
    if (S.Kind == TextStep::Glyph) Index = S.Value, G.Placed.insert(Index);
    else if (S.Kind == TextStep::LineBreak) Index = LineHeightGlyph;
    else continue;
    if (std::find(G.Order.begin(), G.Order.end(), Index) == G.Order.end()) G.Order.push_back(Index);
  }
  return G;
}

// A name that is missing here but present in other letter cases.
std::optional<std::string> OtherCase(const std::string& Host) {
  const fs::path P(Host);
  const fs::path Dir = P.has_parent_path() ? P.parent_path() : fs::path(".");
  auto Lower = [](std::string S) {
    std::transform(S.begin(), S.end(), S.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return S;
  };
  // With an error code the iterator reports a missing or unreadable folder here instead of
  // throwing.
  std::error_code Err;
  // A folder that fails half-way through its listing ends the search, never the check.
  for (fs::directory_iterator It(Dir, Err), End; !Err && It != End; It.increment(Err))
    if (Lower(It->path().filename().string()) == Lower(P.filename().string()))
      return (Dir / It->path().filename()).string();
  return std::nullopt;
}

std::string Users(const FontCheck& F) {
  std::string Out;
  for (const FontUser& U : F.Users) Out += (Out.empty() ? "" : ", ") + U.What;
  return Out;
}

}  // namespace

std::string WhenDrawn(int Window) {
  static const char* const When[3] = {"at start-up", "on its first pass",
                                      "once window 1 is active (after it is first grabbed)"};
  return When[DrawOrder(Window)];
}

void UseFont(const std::string& Name, const FontUser& User) {
  // Compared by path, so two spellings that lead to one file share an entry, which keeps the name
  // it was first given.
  for (FontCheck& F : Fonts)
    if (FontPath(F.Name) == FontPath(Name)) {
      F.Users.push_back(User);
      return;
    }
  Fonts.push_back({Name, {User}});
}

void CheckFont(const FontCheck& F) {
  const std::string Path = FontPath(F.Name);
  const std::string Host = HostPath(Path);
  const FontUser& First = F.Users.front();
  const std::string NamePlace = First.NamePlace.empty() ? Host : First.NamePlace;
  Say(Shown + Host + ": font \"" + Escaped(F.Name) + "\" (" + Escaped(Path) + "), for " + Users(F));

  // A zero-length font is legal and draws nothing; most likely it is a save that
  // went wrong.
  std::error_code Err;
  // The name tests come first, so the file system is asked only about names that pass them.
  if (FontNameStaysInFonts(F.Name) && FileNameIsValid(Path) && fs::is_regular_file(Host, Err) &&
      fs::file_size(Host, Err) == 0) {
    Warning(Host, "zero length: " + Users(F) + " draws nothing until it holds a font");
    return;
  }
  // The users that draw, the first the desktop draws first.
  std::vector<const FontUser*> Drawing;
  for (const FontUser& U : F.Users)
    if (U.Draws) Drawing.push_back(&U);
  // The sort is stable, so texts of the same window keep the order they were noted in.
  std::stable_sort(Drawing.begin(), Drawing.end(), [](const FontUser* A, const FontUser* B) {
    return DrawOrder(A->Window) < DrawOrder(B->Window);
  });
  if (Drawing.empty()) return;
  const FontUser& Earliest = *Drawing.front();

  int16_t Open = 0;
  // Attempt closes the file again on return, so the number in Open only tells whether the font
  // opened; later reads open it anew.
  if (const auto Stop = Attempt([&] { Open = OpenFont(F.Name); })) {
    Error(Earliest.NamePlace.empty() ? Host : Earliest.NamePlace,
          Quote(*Stop) + " opening the font " + Escaped(Path) + ": the desktop stops " +
              WhenDrawn(Earliest.Window));
    return;
  }
  if (Open == 0) {
    if (!FileExists(Path)) {
      std::string Text = "no font file " + Host + ": " + Users(F) + " draws nothing";
      if (const auto Other = OtherCase(Host))
        Text = "no font file " + Host + ", but there is " + *Other +
               ", which differs only in letter case (letter case matters): " + Users(F) +
               " draws nothing";
      Warning(NamePlace, Text);
    } else {
      const std::string Bytes = DataFileBytes(Path);
      char Head[32];
      // A missing byte is shown as 00, so a file holding the single byte 41 reads "41 00".
      std::snprintf(Head, sizeof Head, "%02X %02X", uint8_t(Bytes.size() > 0 ? Bytes[0] : 0),
                    uint8_t(Bytes.size() > 1 ? Bytes[1] : 0));
      Warning(Host + ": byte 0", std::string("not a font: its first two bytes are ") + Head +
                                     ", not 00 01; " + Users(F) + " draws nothing");
    }
    return;
  }

  int64_t Length = 0;
  Attempt([&] {
    const int16_t Font = OpenFont(F.Name);
    Length = FileLength(Font);
  });
  // Every glyph a font file holds, looked up and read as the renderer does it.
  std::vector<int16_t> All;
  for (int16_t I = 0; I <= 94; ++I) All.push_back(I);
  All.push_back(SubstituteGlyph);
  std::map<int16_t, GlyphRecord> Records;
  std::map<int16_t, std::string> Stops;
  for (int16_t I : All) {
    // Zeroed first, so a stop inside ReadGlyphRecord leaves a record of zeros to report.
    GlyphRecord R{};
    // Each glyph has its own run, so one that stops does not hide the state of those after it. R
    // is filled before the later steps, so its values are there for the message even when one of
    // those stops.
    const auto Stop = Attempt([&] {
      std::vector<uint16_t> Masks;
      const int16_t Font = OpenFont(F.Name);
      R = ReadGlyphRecord(Font, I);
      SeekBitmap(Font, R);
      CheckGlyphRows(R);
      if (I != SpaceGlyph) ReadRowMasks(Font, R.Rows, Masks);
    });
    Records[I] = R;
    if (Stop) Stops[I] = *Stop;
  }
  Say("  " + std::to_string(Length) + " bytes, header 00 01, line height " +
      std::to_string(Records[LineHeightGlyph].Rows) + " (the rows of \"A\")");

  std::set<int16_t> Used, Placed;
  for (const FontUser* U : Drawing) {
    const TextGlyphs G = GlyphsOf(U->Text);
    Used.insert(G.Order.begin(), G.Order.end());
    Placed.insert(G.Placed.begin(), G.Placed.end());
  }
  // Those that draw any of the glyphs, by name, and the first of them.
  auto DrawnBy = [&](const std::set<int16_t>& Glyphs, std::string& Who) -> const FontUser* {
    // Drawing is sorted, so the first match is the text the desktop draws earliest. The result is
    // null when none matches; the callers pass glyphs from Used, which at least one text needs.
    const FontUser* First = nullptr;
    for (const FontUser* U : Drawing) {
      const TextGlyphs G = GlyphsOf(U->Text);
      if (std::none_of(G.Order.begin(), G.Order.end(), [&](int16_t I) { return Glyphs.count(I); }))
        continue;
      Who += (Who.empty() ? "" : ", ") + U->What;
      if (!First) First = U;
    }
    return First;
  };
  auto Detail = [&](int16_t I) {
    const GlyphRecord& R = Records[I];
    return "Advance " + std::to_string(R.Advance) + ", Rows " + std::to_string(R.Rows) +
           ", BitmapPos " + std::to_string(R.BitmapPos);
  };
  // The table starts after the 2 header bytes with 8 bytes a record: glyph 33 is at 2 + 8 * 33 =
  // 266.
  auto RecordAt = [&](int16_t I) { return Host + ": byte " + std::to_string(2 + 8 * int64_t(I)); };
  // Glyph 127 ends at 2 + 1016 + 8 = 1026, so a file of exactly 1026 bytes still holds its record.
  auto RecordPastEnd = [&](int16_t I) { return 2 + 8 * int64_t(I) + 8 > Length; };

  // A glyph drawn that stops the renderer is an error. Records past the end of a
  // short file are one error: they all read as zeros.
  std::set<int16_t> PastEnd;
  std::string PastEndList, Beyond, NoAdvance;
  int16_t BeyondFirst = -1, NoAdvanceFirst = -1;
  for (int16_t I : Used) {
    if (Stops.count(I)) {
      if (RecordPastEnd(I)) {
        PastEnd.insert(I);
        PastEndList += (PastEndList.empty() ? "" : ", ") + GlyphName(I);
        continue;
      }
      std::string Who;
      const FontUser* U = DrawnBy({I}, Who);
      Error(RecordAt(I), Quote(Stops[I]) + ": glyph " + GlyphName(I) + " has " + Detail(I) +
                             "; the desktop stops " + WhenDrawn(U->Window) + " drawing " + Who);
      continue;
    }
    const GlyphRecord& R = Records[I];
    // BitmapPos counts from 1 and a row takes 2 bytes: BitmapPos 1027 with 10 rows ends at 1026 +
    // 20 = 1046, so a shorter file is reported. The sums are made in 64 bits and cannot overflow.
    if (R.Rows > 0 && int64_t(R.BitmapPos) - 1 + 2 * int64_t(R.Rows) > Length) {
      Beyond += (Beyond.empty() ? "" : ", ") + GlyphName(I);
      if (BeyondFirst < 0) BeyondFirst = I;
    }
    // A glyph met only through line breaks is not placed, so its Advance does not matter.
    if (Placed.count(I) && R.Advance <= 0) {
      NoAdvance += (NoAdvance.empty() ? "" : ", ") + GlyphName(I) + " has Advance " +
                   std::to_string(R.Advance);
      if (NoAdvanceFirst < 0) NoAdvanceFirst = I;
    }
  }
  if (!PastEnd.empty()) {
    std::string Who;
    const FontUser* U = DrawnBy(PastEnd, Who);
    const int16_t I = *PastEnd.begin();
    Error(Host + ": byte " + std::to_string(Length),
          Quote(Stops[I]) +
              ": the file ends here, inside its glyph table (1026 bytes); the records of " +
              PastEndList + " lie past its end and read as zeros (BitmapPos 0); " +
              "the desktop stops " + WhenDrawn(U->Window) + " drawing " + Who);
  }
  if (BeyondFirst >= 0)
    Warning(RecordAt(BeyondFirst), "the bitmaps of " + Beyond + " run past the end of the file (" +
                                       std::to_string(Length) +
                                       " bytes): rows past it draw nothing");
  if (NoAdvanceFirst >= 0)
    Warning(RecordAt(NoAdvanceFirst),
            NoAdvance +
                ": the glyph after it is drawn on top of it (or, for a negative "
                "Advance, to its left)");
  // The rest would stop a text that uses them one day.
  std::string Unused;
  for (const auto& [I, Message] : Stops)
    if (!Used.count(I))
      Unused += (Unused.empty() ? "" : ", ") + GlyphName(I) + " " + Quote(Message);
  if (!Unused.empty())
    Warning(Host, "glyphs no text uses now would stop the desktop when drawn: " + Unused);
  if (Stops.empty() && !Quiet)
    Say("  all " + std::to_string(All.size()) + " glyph records valid; " +
        std::to_string(Used.size()) + " of them drawn");

  for (const FontUser* U : Drawing) {
    if (U->Window == 0) continue;
    const TextGlyphs G = GlyphsOf(U->Text);
    // A text that needs a stopping glyph already has its error, and its drawing would not get to
    // the end, so its place is not checked.
    if (std::any_of(G.Order.begin(), G.Order.end(), [&](int16_t I) { return Stops.count(I) > 0; }))
      continue;
    CheckTextPlace(F, *U);
  }
}
