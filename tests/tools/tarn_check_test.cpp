/*
 * Runs the built tarn-check as a separate process on copies of the shipped data and checks its
 * exit code, its report and what it leaves on disk. A test makes a scratch directory, fills its
 * data folder through ShippedDataWith and only then calls RunCheck, which works inside that folder
 * and hands back the code and both output streams. Small builders make palettes, content files and
 * fonts with a known defect. The expected texts hold exact lines, columns and byte offsets, so
 * they depend on the layouts those builders write. Code 0 covers warnings too, 1 means a stop or a
 * folder that cannot be entered, and 2 wrong usage.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  // The exit code, or -1 when the shell did not end normally, which no expected code here equals.
  int Code;
  std::string Out, Err;
};

// Runs tarn-check in the scratch directory with the arguments as given (quoted),
// Env (NAME=VALUE ...) in its environment.
ToolRun RunCheck(const ScratchDir& Dir, const std::vector<std::string>& Args,
                 const std::string& Env = "") {
  // Env stands bare before the program so that the shell takes it as assignments for this one
  // command; the arguments stand in single quotes, so a $ or a space in them stays as it is, but a
  // single quote would end the quoting.
  std::string Command =
      "cd '" + Dir.Path().string() + "/data' && " + Env + " '" + TARN_BINARY_DIR + "/tarn-check'";
  for (const std::string& A : Args) Command += " '" + A + "'";
  // The two output files lie beside the data folder, not in it: tarn-check never meets them as
  // data, and Snapshot does not see them.
  Command += " > ../out.txt 2> ../err.txt";
  const int Status = std::system(Command.c_str());
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Dir.Read("out.txt"), Dir.Read("err.txt")};
}

// Files to put in place of the shipped ones; no bytes for a file to remove.
using DataFiles = std::map<std::string, std::optional<std::string>>;

// A copy of the shipped data in DIR/data, with some files replaced or removed.
void ShippedDataWith(const ScratchDir& Dir, const DataFiles& Files) {
  // The copy comes first so that the changes land on top of it. Call this once for each scratch
  // directory: a second copy would meet files already there, and fs::copy throws on those.
  fs::copy(SourceDir() / "data", Dir.Path() / "data", fs::copy_options::recursive);
  for (const auto& [Name, Bytes] : Files) {
    // An empty string is still a value and gives a file of zero length; only nullopt removes. The
    // removal takes a whole folder as well, as the test without "fonts" needs.
    if (Bytes) Dir.Write("data/" + Name, *Bytes);
    else fs::remove_all(Dir.Path() / "data" / Name);
  }
}

// A palette file of the given lines, each ended with CR LF.
std::string PaletteLines(const std::vector<std::string>& Lines) {
  std::string P;
  for (const std::string& L : Lines) P += L + "\r\n";
  return P;
}

std::string Content(const std::string& Text, const std::string& X, const std::string& Font) {
  return "Text\r\n\"" + Text + "\"\r\n" + X + "\r\n0\r\n0\r\n" + Font + "\r\n";
}

std::string ShippedFont(const std::string& Font) {
  // Binary mode and a std::string keep NUL, CR and LF bytes as they are, so offsets into the
  // string are offsets into the file.
  std::ifstream In(SourceDir() / "data" / "fonts" / Font, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// A shipped font with one field (Size bytes at FieldOffset) of one glyph record changed.
std::string FontWith(const std::string& Font, char Glyph, int FieldOffset, int32_t Value,
                     int Size) {
  std::string Bytes = ShippedFont(Font);
  // Two bytes come before the glyph table, then 8 bytes for each glyph from code 32 on. For 'A'
  // (65) the record starts at 2 + 8 * 33 = 266, the byte the reports name, and its bitmap position
  // is at 270. Glyph must not be below 32, or the index wraps round.
  const size_t At = 2 + 8 * size_t(Glyph - 32) + size_t(FieldOffset);
  // Low byte first: 16384 in two bytes becomes 00 40, and -4 in four becomes FC FF FF FF. The cast
  // to unsigned keeps the shift of a negative value plain.
  for (int I = 0; I < Size; ++I) Bytes[At + size_t(I)] = char(uint32_t(Value) >> (8 * I));
  return Bytes;
}
// Offsets inside the 8-byte record. The callers pass Size 2 for the first two and 4 for the bitmap
// position; a larger Size would run into the next field.
constexpr int AdvanceField = 0, RowsField = 2, BitmapPosField = 4;

// Every file below a directory with its bytes.
std::map<std::string, std::string> Snapshot(const ScratchDir& Dir) {
  std::map<std::string, std::string> Out;
  // Folders themselves are not recorded, so an empty one that came or went would not show; a new,
  // lost or changed file does.
  for (const auto& E : fs::recursive_directory_iterator(Dir.Path() / "data"))
    if (E.is_regular_file()) {
      const std::string Rel = fs::relative(E.path(), Dir.Path()).string();
      Out[Rel] = Dir.Read(Rel);
    }
  return Out;
}

TEST(TarnCheck, ShippedDataHasNoProblems) {
  ScratchDir Dir;
  ShippedDataWith(Dir, {});
  const ToolRun Quiet = RunCheck(Dir, {"--quiet"});
  EXPECT_EQ(Quiet.Code, 0) << Quiet.Out;
  EXPECT_EQ(Quiet.Out, "");
  // The listing: the colours, the fields read and the fonts opened.
  const ToolRun Full = RunCheck(Dir, {});
  EXPECT_EQ(Full.Code, 0) << Full.Out;
  // The pieces are looked for one by one, so their order and the spacing between them are not
  // checked.
  for (const char* Expected :
       {"defpal.tcr: 48 of 48 fields read", "#008282", "desktop", "info.twc: window 1",
        "kind      \"Text\"", "font name \"fixed\"", "fonts/mssans.fnt: font \"mssans\"",
        "fonts/fixed.fnt: font \"fixed\"", "0 error(s), 0 warning(s)"})
    EXPECT_NE(Full.Out.find(Expected), std::string::npos) << Expected << "\n" << Full.Out;
}

TEST(TarnCheck, ColorsShowsSwatchesOfTheLoadedColours) {
  ScratchDir Dir;
  // Fourteen black entries put the two colours under test at 14 and 15, and make up the 16 lines a
  // palette needs.
  std::vector<std::string> Lines(14, "0,0,0");
  Lines.push_back("63,0,0");
  Lines.push_back("1,2,3");
  ShippedDataWith(Dir, {{"defpal.tcr", PaletteLines(Lines)}});
  const ToolRun Run = RunCheck(Dir, {"--colors"});
  EXPECT_EQ(Run.Code, 0) << Run.Out;
  // 63 must come out as 255, while 1, 2 and 3 give 4, 8 and 12: multiplying by four alone would
  // give 252 at the top. The escape sequence sets a 24-bit background colour.
  EXPECT_NE(Run.Out.find("#FF0000   \x1b[48;2;255;0;0m"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("#04080C   \x1b[48;2;4;8;12m"), std::string::npos) << Run.Out;
}

// Each broken copy stops the desktop: the report names the file, the place and the
// message the desktop would stop with.
TEST(TarnCheck, NamesFileLineAndMessageOfEachStop) {
  std::string LfPalette;
  // With LF not separating fields, the last number of a line runs into the first of the next: 16 *
  // 3 - 15 = 33 fields. The 34th is the red of colour 11, as 3 * 11 + 1 = 34, and it is missed at
  // the file's end, 17:1.
  for (int K = 0; K < 16; ++K) LfPalette += "0,0,0\n";
  const struct {
    const char* Why;
    // Font cases break a glyph that the shipped texts or the "Files" label draw. Cutting
    // mssans.fnt at 500 bytes loses the record of 'i', which would start at 2 + 8 * 73 = 586.
    DataFiles Files;
    // Every piece must be in the report, in whatever order; further problems may stand beside
    // them.
    std::vector<std::string> Expected;
  } Cases[] = {
      {"the font field missing",
       {{"info.twc", "Text\r\n\"hello\"\r\n4\r\n3\r\n0\r\n"}},
       {"info.twc:6:1: error: \"Input past end of file\" reading the font name field"}},
      {"an offset out of range",
       {{"app2.twc", Content("hi", "40000", "mssans")}},
       {"app2.twc:3:1: error: \"Overflow\" reading the x offset field"}},
      {"a type mark the value contradicts",
       {{"defpal.tcr", "0,0,0\r\n0,  1.5%,0\r\n"}},
       {"defpal.tcr:2:5: error: \"Type mismatch\" reading the green of colour 1"}},
      {"LF-only palette: 33 fields where 48 are read",
       {{"defpal.tcr", LfPalette}},
       {"defpal.tcr:1:6: warning: LF-only line ends",
        "defpal.tcr:17:1: error: \"Input past end of file\" reading the red of colour 11 "
        "(field 34 of 48)"}},
      {"no palette",
       {{"defpal.tcr", std::nullopt}},
       {"defpal.tcr: error: \"File not found\": the desktop stops at start-up"}},
      {"a glyph without a bitmap position",
       {{"fonts/fixed.fnt", FontWith("fixed.fnt", 'A', BitmapPosField, 0, 4)}},
       {"fonts/fixed.fnt: byte 266: error: \"Bad record number\": glyph 'A' (code 65)",
        "stops on its first pass drawing app2.twc's text"}},
      {"a glyph with too many rows",
       {{"fonts/fixed.fnt", FontWith("fixed.fnt", 'p', RowsField, 16384, 2)}},
       {"fonts/fixed.fnt: byte 642: error: \"Subscript out of range\": glyph 'p' (code 112)"}},
      {"a font name the file layer refuses",
       {{"info.twc", Content("hi", "0", "a*b")}},
       {"info.twc:6:1: error: \"Bad file name\" opening the font fonts\\a*b.fnt: the desktop "
        "stops once window 1 is active"}},
      {"the chrome's font cut short inside its glyph table",
       {{"fonts/mssans.fnt", ShippedFont("mssans.fnt").substr(0, 500)}},
       {"fonts/mssans.fnt: byte 500: error: \"Bad record number\": the file ends here, inside its "
        "glyph table",
        "the desktop stops at start-up drawing the \"Files\" label"}},
  };
  for (const auto& C : Cases) {
    // A fresh directory for each case, so that no defect carries over into the next.
    ScratchDir Dir;
    ShippedDataWith(Dir, C.Files);
    const ToolRun Run = RunCheck(Dir, {"--quiet"});
    EXPECT_EQ(Run.Code, 1) << C.Why << "\n" << Run.Out;
    for (const std::string& E : C.Expected)
      EXPECT_NE(Run.Out.find(E), std::string::npos) << C.Why << ": " << E << "\n" << Run.Out;
  }
}

TEST(TarnCheck, GoesOnPastTheFirstStop) {
  ScratchDir Dir;
  // One defect in each file, all in a single run. "Ahoy" is there for its 'h', whose broken record
  // starts at 2 + 8 * 72 = 578; info.twc ends after its kind, so its next field is missed at 2:1.
  ShippedDataWith(Dir, {{"defpal.tcr", "0,0,99999\r\n"},
                        {"info.twc", "Text\r\n"},
                        {"app2.twc", Content("Ahoy", "0", "fixed")},
                        {"fonts/fixed.fnt", FontWith("fixed.fnt", 'h', BitmapPosField, -4, 4)},
                        {"fonts/mssans.fnt", std::nullopt}});
  const ToolRun Run = RunCheck(Dir, {"--quiet"});
  EXPECT_EQ(Run.Code, 1);
  for (const char* E : {"defpal.tcr:1:5: error: \"Overflow\"",
                        "info.twc:2:1: error: \"Input past end of file\" reading the text field",
                        "fonts/fixed.fnt: byte 578: error: \"Bad record number\": glyph 'h'",
                        "fonts/mssans.fnt: warning: no font file fonts/mssans.fnt"})
    EXPECT_NE(Run.Out.find(E), std::string::npos) << E << "\n" << Run.Out;
}

TEST(TarnCheck, MissingFontDirectoryStopsAtStartUp) {
  ScratchDir Dir;
  // Without the folder start-up stops, whereas a font file missing from a folder that exists
  // brings only a warning, as the test above expects.
  ShippedDataWith(Dir, {{"fonts", std::nullopt}});
  const ToolRun Run = RunCheck(Dir, {"--quiet"});
  EXPECT_EQ(Run.Code, 1);
  EXPECT_NE(Run.Out.find("fonts/mssans.fnt: error: \"Path not found\""), std::string::npos)
      << Run.Out;
  // Nothing was created where the fonts should be.
  EXPECT_FALSE(fs::exists(Dir.Path() / "data" / "fonts"));
}

// Legal, but likely mistakes: the desktop runs (exit 0) and each is reported.
TEST(TarnCheck, WarnsOfLikelyMistakes) {
  std::vector<std::string> Palette100(16, "1,1,1");
  Palette100[1] = "0,0,100";
  const struct {
    const char* Why;
    // A kind other than "Text" ends the reading there, so "TEXT" alone is no error although "Text"
    // alone is one. In the LF-only file the lines run together into the first field, with the same
    // result. The offset of -103 is chosen against window 2's client area, which starts at x 102:
    // 102 - 103 = -1.
    DataFiles Files;
    std::string Expected;
  } Cases[] = {
      {"kind in other letter cases",
       {{"info.twc", "TEXT\r\n"}},
       "info.twc:1:1: warning: the kind \"TEXT\" is not \"Text\": letter case matters"},
      {"LF-only content file",
       {{"info.twc", "Text\n\"hello\"\n4\n3\n0\nmssans\n"}},
       "info.twc:1:5: warning: LF-only line ends"},
      {"colour field above 15",
       {{"app2.twc", "Text\r\n\"hi\"\r\n0\r\n0\r\n20\r\nfixed\r\n"}},
       "app2.twc:5:1: warning: the colour 20 is not 0..15: it draws as 15"},
      {"colour code above 15, named where it stands in the text",
       {{"app2.twc", Content("$c1hi\r$C016", "0", "fixed")}},
       "app2.twc:3:1: warning: the colour code $C016 is above 15: it draws as 15"},
      {"line feeds inside the text",
       {{"app2.twc", Content("one\r\ntwo", "0", "fixed")}},
       "app2.twc:2:6: warning: the text holds 1 line feed(s), each drawn as the substitute glyph"},
      {"a byte order mark",
       {{"info.twc", "\xEF\xBB\xBFText\r\n\"hi\"\r\n0\r\n0\r\n0\r\nmssans\r\n"}},
       "info.twc:1:1: warning: the file starts with a UTF-8 byte order mark"},
      {"font name in other letter cases",
       {{"app2.twc", Content("hi", "0", "Fixed")}},
       "app2.twc:6:1: warning: no font file fonts/Fixed.fnt, but there is fonts/fixed.fnt, which "
       "differs only in letter case"},
      {"text wider than its window",
       {{"app2.twc", Content("0123456789012345678901234567890123456789", "0", "fixed")}},
       "app2.twc:2:1: warning: app2.twc's text runs outside window 2's client area at the "
       "start-up place: its ink covers (103,"},
      {"text far below its window: forty line breaks put its last line below the raster",
       {{"info.twc", Content("top" + std::string(40, '\r') + "bottom", "0", "mssans")}},
       "info.twc:2:1: warning: info.twc's text runs outside window 1's client area"},
      {"text pushed off the screen",
       {{"app2.twc", Content("hi", "3000", "fixed")}},
       "app2.twc:2:1: warning: the offsets put app2.twc's text off the screen"},
      {"x offset that turns on centring",
       {{"app2.twc", Content("hi", "-103", "fixed")}},
       "app2.twc:3:1: warning: the x offset makes the text's x exactly -1"},
      {"glyph with Advance 0",
       {{"fonts/fixed.fnt", FontWith("fixed.fnt", 'B', AdvanceField, 0, 2)}},
       "fonts/fixed.fnt: byte 274: warning: 'B' (code 66) has Advance 0"},
      {"palette component above 63",
       {{"defpal.tcr", PaletteLines(Palette100)}},
       "defpal.tcr:2:5: warning: blue of colour 1 is 100: components are 0..63, and this one is "
       "taken modulo 64 as 36"},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    ShippedDataWith(Dir, C.Files);
    const ToolRun Run = RunCheck(Dir, {"--quiet"});
    // Checked beside the text, since a warning that became a stop would change the code to 1.
    EXPECT_EQ(Run.Code, 0) << C.Why << "\n" << Run.Out;
    EXPECT_NE(Run.Out.find(C.Expected), std::string::npos) << C.Why << "\n" << Run.Out;
    // Quiet: nothing but problems.
    std::istringstream Lines(Run.Out);
    // Each line must be a warning of its own, so a heading or a summary line printed under --quiet
    // fails here.
    for (std::string Line; std::getline(Lines, Line);)
      EXPECT_NE(Line.find(": warning: "), std::string::npos) << C.Why << ": " << Line;
  }
}

// The texts are placed in the windows where the desktop's start-up puts them, also
// when the palette or the "Files" label's font stops that start-up first; the
// folder the places are then taken from is tarn-check's own and is gone after.
TEST(TarnCheck, TextsAreMeasuredAtTheWindowsStartUpPlacesEvenWhenStartUpStops) {
  // Forty digits overrun the client area, which is about 200 pixels wide, so the warning must come
  // in all three cases, and with the same coordinates.
  const std::string Wide = Content("0123456789012345678901234567890123456789", "0", "fixed");
  const struct {
    const char* Why;
    DataFiles Files;
    int Code;
  } Cases[] = {
      {"a sound folder", {{"app2.twc", Wide}}, 0},
      {"a palette that stops start-up", {{"app2.twc", Wide}, {"defpal.tcr", "0,0,x\r\n"}}, 1},
      {"a \"Files\" font that stops start-up",
       {{"app2.twc", Wide},
        {"fonts/mssans.fnt", FontWith("mssans.fnt", 'F', BitmapPosField, -4, 4)}},
       1},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    ShippedDataWith(Dir, C.Files);
    // Writing this file makes the tmp folder that TMPDIR is to name; it is also the one entry
    // expected there afterwards.
    Dir.Write("tmp/.keep", "");
    const ToolRun Run =
        RunCheck(Dir, {"--quiet"}, "TMPDIR='" + (Dir.Path() / "tmp").string() + "'");
    EXPECT_EQ(Run.Code, C.Code) << C.Why << "\n" << Run.Out;
    EXPECT_NE(Run.Out.find("app2.twc's text runs outside window 2's client area at the start-up "
                           "place: its ink covers (103,"),
              std::string::npos)
        << C.Why << "\n"
        << Run.Out;
    EXPECT_NE(Run.Out.find("the client area is (102,170)-(298,298)"), std::string::npos)
        << C.Why << "\n"
        << Run.Out;
    std::vector<std::string> Left;
    // Listed after the run, so a working folder left behind in TMPDIR shows up as a second name.
    for (const auto& E : fs::directory_iterator(Dir.Path() / "tmp"))
      Left.push_back(E.path().filename().string());
    EXPECT_EQ(Left, std::vector<std::string>{".keep"}) << C.Why;
  }
}

// A zero-length font and a missing one are both reported, and tarn-check leaves
// the directory exactly as it was.
TEST(TarnCheck, LeavesTheDirectoryAsItWas) {
  ScratchDir Dir;
  ShippedDataWith(Dir, {{"fonts/fixed.fnt", ""}, {"info.twc", Content("hi", "0", "nosuch")}});
  // Taken after the files are put in place and before the run. Were the missing nosuch.fnt created
  // on opening, even with no bytes, it would add a name to the second snapshot.
  const auto Before = Snapshot(Dir);
  const ToolRun Run = RunCheck(Dir, {"--quiet"});
  EXPECT_EQ(Run.Code, 0) << Run.Out;
  EXPECT_NE(Run.Out.find("fonts/fixed.fnt: warning: zero length: app2.twc's text draws nothing"),
            std::string::npos)
      << Run.Out;
  EXPECT_NE(Run.Out.find("info.twc:6:1: warning: no font file fonts/nosuch.fnt"), std::string::npos)
      << Run.Out;
  EXPECT_EQ(Snapshot(Dir), Before);
}

TEST(TarnCheck, UsageErrorsExitWithTwoAndAFolderThatCannotBeEnteredWithOne) {
  ScratchDir Dir;
  ShippedDataWith(Dir, {});
  // The run starts inside the data folder, so "." is a folder that can be entered, and giving it
  // twice fails only for the number of folders.
  const struct {
    std::vector<std::string> Args;
    int Code;
  } Cases[] = {{{"--loud"}, 2},
               {{".", "."}, 2},
               {{"no-such-directory"}, 1},
               {{"--data", "no-such-directory"}, 1}};
  for (const auto& C : Cases) {
    const ToolRun Run = RunCheck(Dir, C.Args);
    EXPECT_EQ(Run.Code, C.Code) << C.Args.back();
    // Complaints about the command line or the folder go to the error stream, unlike the problems
    // found in the data, which the other tests read from standard output.
    EXPECT_NE(Run.Err.find("tarn-check"), std::string::npos) << C.Args.back();
  }
  const ToolRun Help = RunCheck(Dir, {"--help"});
  EXPECT_EQ(Help.Code, 0);
  // Help that was asked for is no error: it exits with 0 and goes to standard output.
  EXPECT_NE(Help.Out.find("--quiet"), std::string::npos);
}

}  // namespace
