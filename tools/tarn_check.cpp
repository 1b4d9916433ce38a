// tarn-check: reads a data folder as the desktop would and reports everything it
// would meet there, without a display and without changing the folder.
//
//   tarn-check [--quiet] [--colors] [--data DIR | DIR]
//   tarn-check [--quiet] --mend-line-ends FILE...
//
// Each file goes through Tarn's own readers on the headless backend. When one of
// them stops the program, the stop's report gives the message, and the check goes
// on with the next file (for a font: with the next glyph). --mend-line-ends is the
// one thing it ever changes: the line ends of the files named.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/content.h"
#include "devices/mouse.h"
#include "devices/palette.h"
#include "host/linux/command_line.h"
#include "host/linux/help.h"
#include "line_ends.h"
#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/mouse_driver.h"
#include "host/headless/headless.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "text/font.h"
#include "text/render.h"
#include "wm/windows.h"

namespace fs = std::filesystem;

namespace {

const char* const UsageText =
    "usage: tarn-check [--quiet] [--colors] [--data DIR | DIR]\n"
    "       tarn-check [--quiet] --mend-line-ends FILE...\n"
    "       tarn-check --help | --version\n"
    "\n"
    "Reads the data folder DIR (default: the folder it is started in) as the desktop\n"
    "would: the palette \"defpal.tcr\", the content files \"info.twc\" and \"app2.twc\",\n"
    "and every font the desktop opens (\"mssans\" and the fonts the content files\n"
    "name). It lists what it read and reports every problem:\n"
    "  FILE:LINE:COLUMN: error: \"MESSAGE\" ...   the desktop stops there with MESSAGE\n"
    "  FILE: byte N: error: ...                  the same, at a byte of a font file\n"
    "  FILE:LINE:COLUMN: warning: ...            legal, but likely a mistake\n"
    "Nothing in DIR is changed.\n"
    "\n"
    "  --data DIR  the data folder (DIR alone says the same)\n"
    "  --quiet     print only the problems, errors and warnings; nothing at all when\n"
    "              there are none\n"
    "  --colors    show each palette colour as a swatch (a terminal with 24-bit colour)\n"
    "  --mend-line-ends FILE...\n"
    "              make every line end of each FILE that is an LF alone CR LF, the\n"
    "              line end Tarn reads; CR LF and a CR alone (a line break inside a\n"
    "              text) stay, and so does every other byte. The file is rewritten in\n"
    "              place (mode, owner and hard links stay) while other programs wait\n"
    "              to open it; a file holding a NUL byte (a font) is left as it was.\n"
    "  --          ends the options: a DIR or FILE after it may start with \"-\"\n"
    "\n"
    "Exit code: 0 when the desktop would start and run (warnings or not), 1 when it\n"
    "would stop (at start-up, on its first pass, or once window 1 is active and its\n"
    "text is drawn) or DIR cannot be entered, 2 for a usage error. With\n"
    "--mend-line-ends: 0 when every FILE is mended or needed nothing, 3 when one\n"
    "is left as it was (a binary file; another user's file, or one on a file system\n"
    "such as NFS, where other programs cannot be made to wait), 1 when one cannot be\n"
    "read or written or is open in another program, 2 for a usage error.\n";

// ---- Reporting ------------------------------------------------------------------

bool Quiet = false;
bool Colors = false;
std::string Program = "tarn-check";  // as the person typed it, for the commands it suggests
std::string Shown;  // DIR as the messages show it: "" or "DIR/"
int Errors = 0, Warnings = 0;
// The report is gathered by kind of file and printed palette first, then the
// content files, then the fonts, whatever order they are checked in.
std::string PaletteReport, ContentReport, FontReport;
std::string* Report = &ContentReport;

// What the check found, for a person to read; left out with --quiet.
void Say(const std::string& Line) {
  if (!Quiet) *Report += Line + "\n";
}

void Problem(const std::string& Where, bool IsError, const std::string& Text) {
  ++(IsError ? Errors : Warnings);
  *Report += Shown + Where + ": " + (IsError ? "error: " : "warning: ") + Text + "\n";
}
void Error(const std::string& Where, const std::string& Text) { Problem(Where, true, Text); }
void Warning(const std::string& Where, const std::string& Text) { Problem(Where, false, Text); }

std::string Quote(const std::string& Message) { return "\"" + Message + "\""; }

// ---- Running Tarn's readers -------------------------------------------------------

// The message of the stop just reported on the headless console.
std::string StopMessage() {
  const std::string& Text = HeadlessConsoleText;
  const size_t At = Text.rfind(" in module ");
  if (At == std::string::npos) return "the program ends";
  size_t Start = Text.rfind("\r\n", At);
  Start = Start == std::string::npos ? 0 : Start + 2;
  return Text.substr(Start, At - Start);
}

// Runs Body from a fresh state; the message when Tarn stops inside it.
std::optional<std::string> Attempt(const std::function<void()>& Body) {
  CloseAllFiles();
  HeadlessReset();
  FailureGrace = 0;  // each file is read once, not in the middle of a save
  try {
    Body();
  } catch (const HeadlessStop&) {
    return StopMessage();
  }
  CloseAllFiles();
  return std::nullopt;
}

// ---- Text files ---------------------------------------------------------------------

// Line breaks that are an LF alone separate no fields. True when there are some.
bool CheckLineEnds(const std::string& Name, const std::string& Bytes) {
  for (size_t I = 0; I < Bytes.size(); ++I)
    if (Bytes[I] == '\n' && (I == 0 || Bytes[I - 1] != '\r')) {
      const bool AnyCr = Bytes.find('\r') != std::string::npos;
      Warning(Name + ":" + LineColumn(Bytes, int64_t(I)),
              std::string(AnyCr ? "a line ends with LF alone" : "LF-only line ends") +
                  ": only CR LF (or CR) separates fields, so the lines run together; "
                  "save the file with CR LF line ends, or mend them with: " +
                  ShellWord(Program) + " --mend-line-ends " + ShellWord(Shown + Name));
      return true;
    }
  return false;
}

// ---- The palette -------------------------------------------------------------------

// What Tarn draws in each colour index, for choosing colours.
const char* ColourRole(int Index) {
  switch (Index) {
    case 0: return "window outlines, separators, \"Files\" label, shutdown dither";
    case 2: return "\"Files\" outer rim";
    case 3: return "dark bevels";
    case 4: return "\"Files\" inner rim";
    case 7: return "light bevels, task band line, drag outline";
    case 14: return "desktop";
    case 15: return "window faces, task band, \"Files\" face";
    default: return "";
  }
}

// Colour indices the content texts draw in, with who draws them.
std::map<int, std::set<std::string>> TextColours;

void CheckPalette() {
  const std::string Name = "defpal.tcr";
  const std::string Bytes = DataFileBytes(Name);
  const bool LinesRunTogether = CheckLineEnds(Name, Bytes);
  int16_t Values[48] = {};
  int64_t Starts[48] = {};
  int Read = 0;
  bool Opened = false;
  const auto Stop = Attempt([&] {
    OpenInput(Name, 1);  // the number the desktop uses
    Opened = true;
    for (; Read < 48; ++Read) {
      FieldBeingRead = PaletteFieldName(Read);
      Values[Read] = InputInteger(1);
      Starts[Read] = LastFieldStart;
    }
  });
  if (Stop && !Opened) {
    Error(Name, Quote(*Stop) + ": the desktop stops at start-up");
    return;
  }
  Say(Shown + Name + ": " + std::to_string(Read) + " of 48 fields read");
  Say(std::string("  colour  red green blue  shows as  ") + (Colors ? "        " : "") +
      "field  used for");
  for (int K = 0; K < 16; ++K) {
    const bool Complete = 3 * K + 3 <= Read;
    char Text[96];
    std::snprintf(Text, sizeof Text, "  %6d", K);
    std::string Row = Text;
    if (Complete) {
      uint8_t Rgb[3];
      for (int C = 0; C < 3; ++C) Rgb[C] = uint8_t(Values[3 * K + C] & 63);
      std::snprintf(Text, sizeof Text, "  %3d %5d %4d  #%02X%02X%02X   ", Rgb[0], Rgb[1], Rgb[2],
                    WidenComponent(Rgb[0]), WidenComponent(Rgb[1]), WidenComponent(Rgb[2]));
      Row += Text;
      if (Colors) {
        std::snprintf(Text, sizeof Text, "\x1b[48;2;%d;%d;%dm      \x1b[0m  ",
                      WidenComponent(Rgb[0]), WidenComponent(Rgb[1]), WidenComponent(Rgb[2]));
        Row += Text;
      }
      std::snprintf(Text, sizeof Text, "%-5s",
                    LineColumn(Bytes, SkipSpaces(Bytes, Starts[3 * K])).c_str());
      Row += Text;
    } else {
      Row += "  not read: keeps its start-up colour";
    }
    std::string Uses = ColourRole(K);
    for (const std::string& Who : TextColours[K]) Uses += (Uses.empty() ? "" : ", ") + Who;
    if (!Uses.empty()) Row += "  " + Uses;
    Say(Row.substr(0, Row.find_last_not_of(' ') + 1));
  }
  // Lines that run together make big numbers; the line ends are the mistake then.
  for (int F = 0; F < Read && !LinesRunTogether; ++F)
    if (Values[F] < 0 || Values[F] > 63)
      Warning(FieldPlace(Name, Bytes, Starts[F]),
              PaletteFieldName(F) + " is " + std::to_string(Values[F]) +
                  ": components are 0..63, and this one is taken modulo 64 as " +
                  std::to_string(Values[F] & 63));
  if (Stop)
    Error(FieldPlace(Name, Bytes, LastFieldStart),
          Quote(*Stop) + " reading the " + PaletteFieldName(Read) + " (field " +
              std::to_string(Read + 1) + " of 48): the desktop stops at start-up");
}

// ---- Fonts and the texts drawn in them ------------------------------------------------

struct StartRect {
  int X1, Y1, X2, Y2;
};
// The windows at the places the desktop's start-up gives them (PlaceWindows), and
// their client faces.
StartRect StartWindow[3];
StartRect ClientFace(int Window) {
  const StartRect& W = StartWindow[Window];
  return {W.X1 + 2, W.Y1 + 20, W.X2 - 2, W.Y2 - 2};
}

// Runs the desktop's start-up in the working folder; true when it placed the windows.
bool StartUpPlacesWindows() {
  for (int W = 1; W <= 2; ++W) WinX1[W] = WinY1[W] = WinX2[W] = WinY2[W] = 0;
  Attempt([] { StartUp(); });
  return WinX2[1] != 0 && WinX2[2] != 0;
}

// The windows' start-up places, from the desktop's own start-up. A palette or a
// "Files" font that stops it before the windows are placed is reported on its
// own; the places are then taken from a start-up in a folder of tarn-check's own
// that holds a plain palette and an empty fonts folder, removed again at once.
void PlaceWindows() {
  bool Placed = StartUpPlacesWindows();
  std::error_code Err;
  const fs::path Here = fs::current_path(Err);
  if (!Placed && !Err) {
    std::string Template = (fs::temp_directory_path(Err) / "tarn-check-XXXXXX").string();
    if (!Err && ::mkdtemp(Template.data())) {
      const fs::path Scratch = Template;
      std::string Palette;
      for (int F = 0; F < 48; ++F) Palette += "0\r\n";
      std::ofstream(Scratch / "defpal.tcr", std::ios::binary) << Palette;
      fs::create_directory(Scratch / "fonts", Err);  // an empty one: the label draws nothing
      fs::current_path(Scratch, Err);
      if (!Err) Placed = StartUpPlacesWindows();
      fs::current_path(Here, Err);
      fs::remove_all(Scratch, Err);
    }
  }
  for (int W = 1; W <= 2; ++W) StartWindow[W] = {WinX1[W], WinY1[W], WinX2[W], WinY2[W]};
  // Back to the state before start-up: the checks draw on a blank raster.
  CloseAllFiles();
  CloseGraphics();
  HeadlessReset();
  ResetMouseDriver();
  MouseCode.clear();
}

// Something the desktop draws in a font.
struct FontUser {
  std::string What;       // "the \"Files\" label", "info.twc's text"
  std::string NamePlace;  // where the font is named: a content file's font field
  std::string TextPlace;  // where the text is, for what the text does
  std::string Text;
  int Window = 0;  // 0 for the chrome
  int16_t X = 0, Y = 0, Colour = 0;
  bool Draws = true;  // false for a text whose position does not fit (it stops)
};

// When the desktop first draws a window's text (0: the chrome), in that order.
int DrawOrder(int Window) { return Window == 0 ? 0 : Window == 2 ? 1 : 2; }
std::string WhenDrawn(int Window) {
  static const char* const When[3] = {"at start-up", "on its first pass",
                                      "once window 1 is active (after it is first grabbed)"};
  return When[DrawOrder(Window)];
}

struct FontCheck {
  std::string Name;  // as first named
  std::vector<FontUser> Users;
};
std::vector<FontCheck> Fonts;  // in the order the desktop first opens them

void UseFont(const std::string& Name, const FontUser& User) {
  for (FontCheck& F : Fonts)
    if (FontPath(F.Name) == FontPath(Name)) {
      F.Users.push_back(User);
      return;
    }
  Fonts.push_back({Name, {User}});
}

std::string GlyphName(int16_t Index) {
  if (Index == SubstituteGlyph) return "glyph 127 (the substitute)";
  if (Index == SpaceGlyph) return "' ' (space, code 32)";
  return "'" + std::string(1, char(Index + 32)) + "' (code " + std::to_string(Index + 32) + ")";
}

// The glyphs a text makes the renderer seek to, in the order it first meets them:
// every glyph it places, and "A" for each line break.
struct TextGlyphs {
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

// Where a text's ink lands, from the renderer itself drawing it on a blank raster.
// A blank raster holds 0xFF, which no colour draws as; the renderer is run at
// several shifts, so that ink off the raster is seen too, up to a screen away.
struct InkBox {
  bool Any = false;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  void Add(int32_t X, int32_t Y) {
    if (!Any) X1 = X2 = X, Y1 = Y2 = Y, Any = true;
    X1 = std::min(X1, X), X2 = std::max(X2, X), Y1 = std::min(Y1, Y), Y2 = std::max(Y2, Y);
  }
};

bool DrawForInk(const FontUser& U, const std::string& FontName, int16_t X, int16_t Y,
                int32_t ShiftX, int32_t ShiftY, InkBox& Box) {
  std::memset(SurfaceRaster, 0xFF, sizeof SurfaceRaster);
  const auto Stop = Attempt([&] {
    int16_t PX = X, PY = Y, Colour = U.Colour, Attr = 0;
    std::string Name = FontName;
    DrawText(U.Text, PX, PY, Colour, Name, Attr);
  });
  if (Stop) return false;
  for (int32_t RY = 0; RY < RasterHeight; ++RY)
    for (int32_t RX = 0; RX < RasterWidth; ++RX)
      if (SurfaceRaster[RY][RX] != 0xFF) Box.Add(RX - ShiftX, RY - ShiftY);
  return true;
}

std::string RectText(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return "(" + std::to_string(X1) + "," + std::to_string(Y1) + ")-(" + std::to_string(X2) + "," +
         std::to_string(Y2) + ")";
}

// Warns when a content text's ink leaves its window's client face at the start-up
// position of the window.
void CheckTextPlace(const FontCheck& F, const FontUser& U) {
  int32_t StartX = U.X;
  if (U.X == -1 || U.X == -2) {
    int32_t Widest = 0;
    Attempt([&] {
      const int16_t Font = OpenFont(F.Name);
      if (Font) Widest = MeasureWidestLine(U.Text, Font);
    });
    StartX = AlignedStartX(U.X, AlignWidth, Widest);
  }
  InkBox Box;
  for (int32_t ShiftY : {0, -480, 480})
    for (int32_t ShiftX : {0, -640, 640}) {
      const bool Plain = ShiftX == 0 && ShiftY == 0;
      const int32_t X = Plain ? U.X : StartX + ShiftX, Y = int32_t(U.Y) + ShiftY;
      // A shifted x of -1 or -2 would be aligned afresh: those views are left out.
      if (!Plain && (X == -1 || X == -2)) continue;
      if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) continue;
      if (!DrawForInk(U, F.Name, int16_t(X), int16_t(Y), ShiftX, ShiftY, Box)) return;
    }
  const StartRect C = ClientFace(U.Window);
  const std::string Window = "window " + std::to_string(U.Window);
  if (!Box.Any) {
    // Either nothing inks, or it lies more than a screen away.
    InkBox Near;
    const int16_t NearX = int16_t(C.X1), NearY = int16_t(C.Y1);
    if (U.X != -1 && U.X != -2 && DrawForInk(U, F.Name, NearX, NearY, 0, 0, Near) && Near.Any)
      Warning(U.TextPlace, "the offsets put " + U.What + " off the screen: it starts at (" +
                               std::to_string(U.X) + "," + std::to_string(U.Y) + "), " + Window +
                               "'s client area at its start-up place is " +
                               RectText(C.X1, C.Y1, C.X2, C.Y2));
    return;
  }
  if (Box.X1 < C.X1 || Box.Y1 < C.Y1 || Box.X2 > C.X2 || Box.Y2 > C.Y2)
    Warning(U.TextPlace, U.What + " runs outside " + Window +
                             "'s client area at the start-up place: its ink covers " +
                             RectText(Box.X1, Box.Y1, Box.X2, Box.Y2) + ", the client area is " +
                             RectText(C.X1, C.Y1, C.X2, C.Y2) +
                             " (text is not clipped to its window)");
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

void CheckFont(const FontCheck& F) {
  const std::string Path = FontPath(F.Name);
  const std::string Host = HostPath(Path);
  const FontUser& First = F.Users.front();
  const std::string NamePlace = First.NamePlace.empty() ? Host : First.NamePlace;
  Say(Shown + Host + ": font \"" + Escaped(F.Name) + "\" (" + Escaped(Path) + "), for " + Users(F));

  // A zero-length font is legal and draws nothing; most likely it is a save that
  // went wrong.
  std::error_code Err;
  if (FontNameStaysInFonts(F.Name) && FileNameIsValid(Path) && fs::is_regular_file(Host, Err) &&
      fs::file_size(Host, Err) == 0) {
    Warning(Host, "zero length: " + Users(F) + " draws nothing until it holds a font");
    return;
  }
  // The users that draw, the first the desktop draws first.
  std::vector<const FontUser*> Drawing;
  for (const FontUser& U : F.Users)
    if (U.Draws) Drawing.push_back(&U);
  std::stable_sort(Drawing.begin(), Drawing.end(), [](const FontUser* A, const FontUser* B) {
    return DrawOrder(A->Window) < DrawOrder(B->Window);
  });
  if (Drawing.empty()) return;
  const FontUser& Earliest = *Drawing.front();

  int16_t Open = 0;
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
    GlyphRecord R{};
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
  auto RecordAt = [&](int16_t I) { return Host + ": byte " + std::to_string(2 + 8 * int64_t(I)); };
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
    if (R.Rows > 0 && int64_t(R.BitmapPos) - 1 + 2 * int64_t(R.Rows) > Length) {
      Beyond += (Beyond.empty() ? "" : ", ") + GlyphName(I);
      if (BeyondFirst < 0) BeyondFirst = I;
    }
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
    if (std::any_of(G.Order.begin(), G.Order.end(), [&](int16_t I) { return Stops.count(I) > 0; }))
      continue;
    CheckTextPlace(F, *U);
  }
}

// ---- Content files ----------------------------------------------------------------------

void CheckContent(const std::string& Name, int Window) {
  // Both files are read on every pass, whichever window is active.
  const std::string When = "on its first pass";
  const std::string Bytes = DataFileBytes(Name);
  CheckLineEnds(Name, Bytes);

  struct Field {
    const char* Name;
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
      const char* What = ContentFieldNames[Fields.size()];
      FieldBeingRead = What;
      if (IsNumber) Fields.push_back({What, 0, true, "", InputInteger(N)});
      else Fields.push_back({What, 0, false, InputString(N)});
      Fields.back().Start = LastFieldStart;
    };
    Read(false);
    if (Fields[0].Text != "Text") return;
    Read(false);
    Read(true);
    Read(true);
    Read(true);
    Read(false);
  });
  if (Stop && LastFileWork != FileWork::Field) {
    Error(Name, Quote(*Stop) + " opening it: the desktop stops " + When);
    return;
  }
  Say(Shown + Name + ": window " + std::to_string(Window));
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
    const std::string Code = Text.substr(size_t(Start), size_t(At - Start));
    std::string Digits = Code.substr(2);
    Digits.erase(0, std::min(Digits.find_first_not_of('0'), Digits.size()));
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
  const int32_t X = W.X1 + OffsetX + 2, Y = W.Y1 + OffsetY + 20;
  FontUser U{Who, FieldPlace(Name, Bytes, Fields[5].Start), TextPlace, Text, Window};
  if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) {
    Error(FieldPlace(Name, Bytes, Fields[X < -32768 || X > 32767 ? 2 : 3].Start),
          Quote("Overflow") + ": the window's place plus the offsets, (" + std::to_string(X) + "," +
              std::to_string(Y) + "), does not fit 16 bits; the desktop stops " + DrawWhen);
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

int Check() {
  // The "Files" label and the window titles are drawn at start-up; the content
  // files are read on every pass. The palette is checked last, once the colours
  // the texts draw in are known.
  PlaceWindows();
  Foreground = 15;  // as the raster has it once open: colour -1 draws in it
  UseFont("mssans", {"the \"Files\" label", "", "", "Files", 0});
  Report = &ContentReport;
  CheckContent("info.twc", 1);
  CheckContent("app2.twc", 2);
  Report = &FontReport;
  for (const FontCheck& F : Fonts) CheckFont(F);
  Report = &PaletteReport;
  CheckPalette();
  std::cout << PaletteReport << ContentReport << FontReport;
  if (!Quiet)
    std::cout << "tarn-check: " << Errors << " error(s), " << Warnings << " warning(s): "
              << (Errors ? "the desktop would stop" : "the desktop would start and run") << "\n";
  return Errors ? 1 : 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  OpenClosedStandardStreams();
  if (Argc > 0 && std::strchr(Argv[0], '/')) Program = Argv[0];
  const Arguments Given = ReadArguments(std::vector<std::string>(Argv + 1, Argv + Argc),
                                        {{"--data", OptionRule::NeedsValue, "a folder"},
                                         {"--quiet"},
                                         {"--colors"},
                                         {"--mend-line-ends"},
                                         {"--help"},
                                         {"-h"},
                                         {"--version"}});
  auto Refuse = [](const std::string& What) { return UsageFailure("tarn-check", What); };
  if (!Given.Error.empty()) return Refuse(Given.Error);
  if (Given.Has("--help") || Given.Has("-h")) {
    std::cout << UsageText;
    return 0;
  }
  if (Given.Has("--version")) {
    std::cout << VersionLine("tarn-check");
    return 0;
  }
  Quiet = Given.Has("--quiet");
  Colors = Given.Has("--colors");
  if (Given.Has("--mend-line-ends")) {
    if (Given.Has("--data") || Colors)
      return Refuse(std::string(Colors ? "--colors" : "--data") +
                    " and --mend-line-ends exclude each other");
    if (Given.Operands.empty()) return Refuse("--mend-line-ends needs a FILE");
    // Every file in turn; the code is the worst one's: failed over left as it was.
    int Code = 0;
    for (const std::string& File : Given.Operands) {
      const int This = MendExitCode(MendLineEnds(File, Quiet, std::cout, std::cerr));
      if (This == 1 || (This == 3 && Code == 0)) Code = This;
    }
    return Code;
  }
  if (Given.Operands.size() > 1) return Refuse("one DIR only");
  if (Given.Has("--data") && !Given.Operands.empty())
    return Refuse("one DIR only: --data DIR or DIR, not both");
  const std::string Dir = Given.Has("--data") ? Given.Last("--data")
                          : Given.Operands.empty() ? std::string() : Given.Operands[0];
  if (!Dir.empty()) {
    std::error_code Err;
    fs::current_path(Dir, Err);
    if (Err) {
      std::cerr << "tarn-check: " << Dir << ": cannot enter the folder (" << Err.message()
                << ")\n";
      return 1;
    }
    Shown = Dir + (Dir.back() == '/' ? "" : "/");
  }
  return Check();
}
