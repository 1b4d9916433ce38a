/*
 * Drives the built tarn-font program through the shell and judges it by its exit code, its two
 * output streams and the files it leaves. A test makes a ScratchDir, hands RunFont the arguments
 * and reads results back by the same relative names. Dump and build are checked against each other
 * and, byte for byte, against the shipped fonts; malformed input is checked for its report. Loops
 * reuse one file name for their output, so a result has to be read before the next run.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int Code;
  std::string Out, Err;
};

// Runs tarn-font in the scratch directory with the arguments as given (quoted).
ToolRun RunFont(const ScratchDir& Dir, const std::vector<std::string>& Args) {
  std::string Command = std::string("'") + TARN_BINARY_DIR + "/tarn-font'";
  // Single quotes keep spaces, "$" and line breaks from the shell; an argument must not itself
  // contain a single quote.
  for (const std::string& A : Args) Command += " '" + A + "'";
  Command += " > out.txt 2> err.txt";
  const int Status = std::system(Command.c_str());
  // system() gives a wait status, not an exit code; a run ended by a signal becomes -1, which
  // matches no expected code.
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Dir.Read("out.txt"), Dir.Read("err.txt")};
}

// Extension includes the dot, as path::extension() returns it; the order of the result is
// unspecified.
std::vector<fs::path> Shipped(const char* Extension) {
  std::vector<fs::path> Out;
  for (const auto& E : fs::directory_iterator(SourceDir() / "data" / "fonts"))
    if (E.path().extension() == Extension) Out.push_back(E.path());
  return Out;
}

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(TarnFont, DumpThenBuildGivesBackEachShippedFont) {
  ScratchDir Dir;
  const auto Fonts = Shipped(".fnt");
  // With no fonts the loop would check nothing and still pass.
  ASSERT_FALSE(Fonts.empty());
  for (const fs::path& Font : Fonts) {
    ToolRun Dump = RunFont(Dir, {"dump", Font.string()});
    ASSERT_EQ(Dump.Code, 0) << Font << Dump.Err;
    EXPECT_EQ(Dump.Err, "") << Font;  // laid out as build lays fonts out
    Dir.Write("dumped.sheet", Dump.Out);
    ToolRun Build = RunFont(Dir, {"build", "dumped.sheet", "rebuilt.fnt"});
    ASSERT_EQ(Build.Code, 0) << Font << Build.Err;
    // Comparing inside EXPECT_TRUE keeps raw font bytes out of the failure message.
    EXPECT_TRUE(Dir.Read("rebuilt.fnt") == ReadFile(Font)) << Font;
  }
}

TEST(TarnFont, EachShippedSheetBuildsItsCommittedFont) {
  ScratchDir Dir;
  const auto Sheets = Shipped(".sheet");
  // Equal counts, with a font found beside each sheet below, also prove that no font lacks a
  // sheet.
  ASSERT_EQ(Sheets.size(), Shipped(".fnt").size());
  for (const fs::path& Sheet : Sheets) {
    fs::path Font = Sheet;
    Font.replace_extension(".fnt");
    ASSERT_TRUE(fs::exists(Font)) << Sheet;
    ToolRun Build = RunFont(Dir, {"build", Sheet.string(), "built.fnt"});
    ASSERT_EQ(Build.Code, 0) << Sheet << Build.Err;
    EXPECT_TRUE(Dir.Read("built.fnt") == ReadFile(Font))
        << Sheet << " and " << Font << " disagree: run tarn-font build on the sheet";
  }
}

// A complete sheet: every glyph two rows, odd and even codes sharing two bitmaps,
// "A" a third, glyph 127 none.
std::string SharingSheet() {
  std::string S = "tarn-font sheet 1\n";
  for (int Code = 32; Code <= 127; ++Code) {
    const bool Odd = Code % 2;
    S += "\nglyph " + std::to_string(Code) +
         (Code == 127 ? std::string(" substitute") : std::string(" '") + char(Code) + "'") +
         " advance " + std::to_string(Code == 127 ? -3 : 5) + " rows ";
    // 127 and 'A' (65) are both odd, so they must be tested before Odd.
    if (Code == 127) S += "0\n";
    else if (Code == 'A') S += "3\n.#..............\n..#.............\n...#............\n";
    else if (Odd) S += "2\n.##.............\n................\n";
    else S += "2\n................\n.#.#............\n";
  }
  return S;
}

TEST(TarnFont, BuildSharesIdenticalBitmapsAndDumpGivesTheSheetBack) {
  ScratchDir Dir;
  Dir.Write("share.sheet", SharingSheet());
  ToolRun Build = RunFont(Dir, {"build", "share.sheet", "share.fnt"});
  ASSERT_EQ(Build.Code, 0) << Build.Err;
  const std::string Bytes = Dir.Read("share.fnt");
  // A 2-byte start and 128 records of 8 bytes make 1026; at two bytes a row, bitmaps of 2, 2 and 3
  // rows add 4, 4 and 6, so 1040.
  EXPECT_EQ(Bytes.size(), 1026u + 4 + 4 + 6);  // three bitmaps, each stored once
  // The explicit length is needed because a plain literal would end at its leading zero byte.
  EXPECT_EQ(Bytes.substr(0, 2), std::string("\0\1", 2));

  ToolRun Dump = RunFont(Dir, {"dump", "share.fnt"});
  ASSERT_EQ(Dump.Code, 0) << Dump.Err;
  std::string Text;  // the dump without its comment lines
  std::istringstream In(Dump.Out);
  for (std::string Line; std::getline(In, Line);)
    if (Line.empty() || Line[0] != ';') Text += Line + "\n";
  EXPECT_EQ(Text, SharingSheet());
}

TEST(TarnFont, SheetErrorsNameTheirLine) {
  const std::string H = "tarn-font sheet 1\n";
  const struct {
    std::string Sheet;
    const char* Where;  // "bad.sheet:N: " and a piece of the message
    const char* What;
  } Cases[] = {
      {"hello\n", "bad.sheet:1: ", "first line"},
      {"\n; a comment\n" + H + "glyph 32 ' ' advance 3 rows 1\n..x.\n", "bad.sheet:5: ", "\"#\""},
      {H + "glyph 32 ' ' advance 3 rows 1\n#\n#\n", "bad.sheet:4: ", "more row lines"},
      {H + "glyph 32 ' ' advance 3 rows 2\n#\nglyph 33 '!' advance 3 rows 0\n",
       "bad.sheet:2: ", "1 row lines follow"},
      {H + "#\n", "bad.sheet:2: ", "outside a glyph"},
      {H + "glyph 32 ' ' advance 3 rows 1\n#################\n", "bad.sheet:3: ", "16"},
      {H + "glyph 65 'B' advance 3 rows 0\n", "bad.sheet:2: ", "glyph 65 'A'"},
      {H + "glyph 200 'x' advance 3 rows 0\n", "bad.sheet:2: ", "32..127"},
      {H + "glyph 127 '~' advance 3 rows 0\n", "bad.sheet:2: ", "substitute"},
      {H + "\nglyph 32 ' ' advance 3 rows 0\n\nglyph 32 ' ' advance 3 rows 0\n",
       "bad.sheet:5: ", "line 3"},
      {H + "glyph 32 ' ' advance 40000 rows 0\n", "bad.sheet:2: ", "advance"},
      {H + "glyph 32 ' ' advance 3 rows 16384\n", "bad.sheet:2: ", "rows"},
      {H + "glyph 32 ' ' advance 3 rows 0 extra\n", "bad.sheet:2: ", "after"},
      {H + "glyph 32 ' ' advance 3 rows 0\n", "bad.sheet:2: ", "glyph 33 '!' is missing"},
      {H + "glyf 32\n", "bad.sheet:2: ", "expected a glyph line"},
  };
  for (const auto& C : Cases) {
    // A fresh folder per case, so an out.fnt left by one case cannot fail the next.
    ScratchDir Dir;
    Dir.Write("bad.sheet", C.Sheet);
    ToolRun Build = RunFont(Dir, {"build", "bad.sheet", "out.fnt"});
    EXPECT_EQ(Build.Code, 1) << C.Sheet;
    EXPECT_NE(Build.Err.find(C.Where), std::string::npos) << C.Sheet << Build.Err;
    EXPECT_NE(Build.Err.find(C.What), std::string::npos) << C.Sheet << Build.Err;
    EXPECT_FALSE(fs::exists("out.fnt")) << C.Sheet;
  }
}

TEST(TarnFont, DumpReportsAFontTarnCannotDraw) {
  ScratchDir Dir;
  Dir.Write("short.fnt", std::string("\0\1", 2));  // every record reads as zeros
  ToolRun Dump = RunFont(Dir, {"dump", "short.fnt"});
  EXPECT_EQ(Dump.Code, 1);
  EXPECT_NE(Dump.Err.find("glyph 32 ' ': Tarn stops with \"Bad record number\""), std::string::npos)
      << Dump.Err;
  Dir.Write("empty.fnt", "");
  EXPECT_EQ(RunFont(Dir, {"dump", "empty.fnt"}).Code, 1);
  EXPECT_TRUE(fs::exists("empty.fnt"));  // the tool never deletes what it reads
}

TEST(TarnFont, ShowWritesASpecimen) {
  ScratchDir Dir;
  const fs::path Font = SourceDir() / "data" / "fonts" / "mssans.fnt";
  // The shell passes "$b", "$u" and the line break through unchanged; the last argument is the
  // scale.
  ToolRun Show = RunFont(Dir, {"show", Font.string(), "s.png", "Files $bbold$b\n$uunder$u", "2"});
  ASSERT_EQ(Show.Code, 0) << Show.Err;
  // The eight-byte PNG signature; an empty file gives an empty string here and fails without
  // throwing.
  EXPECT_EQ(Dir.Read("s.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(TarnFont, ImportsABitmapFontIntoASheetThatBuilds) {
  const fs::path Source = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
  if (!fs::exists(Source)) GTEST_SKIP() << "xfonts-base is not installed";
  ScratchDir Dir;
  ToolRun Import = RunFont(Dir, {"import", Source.string(), "13", "f.sheet"});
  ASSERT_EQ(Import.Code, 0) << Import.Err;
  ASSERT_EQ(RunFont(Dir, {"build", "f.sheet", "f.fnt"}).Code, 0);
  // Fixed width: every record of 32..126 and 127 advances 6 and has 13 rows.
  const std::string B = Dir.Read("f.fnt");
  for (int I = 0; I < 128; ++I) {
    // Index 0 is code 32, so 94 is code 126; the records between there and 127 are not checked.
    if (I > 94 && I != 127) continue;
    // Record 127 starts at 2 + 8 * 127 = 1018 and ends at byte 1025, just before the bitmaps.
    const size_t R = 2 + 8 * size_t(I);
    // Low byte first. The casts stop a char of 0x80 or more from turning negative and spoiling the
    // combined value.
    EXPECT_EQ(uint8_t(B[R]) | uint8_t(B[R + 1]) << 8, 6) << I;
    EXPECT_EQ(uint8_t(B[R + 2]) | uint8_t(B[R + 3]) << 8, 13) << I;
  }
}

}  // namespace
