// The line a fatal stop adds for the person when the fault lies in a data file:
// the file, and for a field its line, column and name; for a missing file the
// folder looked in and the way out. The report's own bytes stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "content/content.h"
#include "devices/palette.h"
#include "platform/fault_place.h"
#include "platform/surface.h"
#include "support/tarn_test.h"
#include "text/render.h"
#include "wm/windows.h"

namespace {

TEST(FaultPlace, LinesAndColumnsAsAnEditorCountsThem) {
  const struct {
    const char* Bytes;
    int64_t Offset;
    const char* Place;
  } Cases[] = {
      {"ab", 0, "1:1"},       {"ab", 1, "1:2"},   {"a\r\nb", 3, "2:1"},
      {"a\r\nb", 2, "1:3"},   {"a\rb", 2, "2:1"}, {"a\nb", 2, "2:1"},
      {"a\n\r\nb", 4, "3:1"}, {"ab", 99, "1:3"},  {"ab", -5, "1:1"},
  };
  for (const auto& C : Cases) EXPECT_EQ(LineColumn(C.Bytes, C.Offset), C.Place) << C.Bytes;
  // A field is shown where its text starts, past the spaces before it.
  EXPECT_EQ(FieldPlace("f", "1,   2", 2), "f:1:6");
}

std::string Content(const std::string& Y) {
  return "Text\r\n\"hi\"\r\n4\r\n" + Y + "\r\n0\r\nfixed\r\n";
}

// Counted from the file through a small buffer, a place is the one counted over
// the bytes in memory, also past the buffer's end and with line ends split by it.
TEST(FaultPlace, APlaceInAFileIsThePlaceInItsBytes) {
  ResetTarn();
  ScratchDir Dir;
  const std::string Long(16383, 'x');
  const struct {
    std::string Bytes;
    int64_t Offset;
  } Cases[] = {
      {"a\r\nb\rc\nd", 9},
      {"a\r\nb\rc\nd", 5},
      {"ab\r", 3},
      {"  x", 0},
      {"a\r\n   b", 3},
      {"", 0},
      {"ab", 7},
      {Long + "\r\nz", 16385},
      {Long + "\r\r   y", 16385},
      {Long + "\r", 16384},
  };
  for (const auto& C : Cases) {
    Dir.Write("f.twc", C.Bytes);
    EXPECT_EQ("f.twc:" + FieldLineColumnInFile("f.twc", C.Offset),
              FieldPlace("f.twc", C.Bytes, C.Offset))
        << ::testing::PrintToString(C.Bytes.substr(C.Bytes.size() > 20 ? C.Bytes.size() - 20 : 0))
        << " at " << C.Offset;
  }
}

TEST(FaultPlace, SaysWhichFileAndFieldAStopLiesIn) {
  const std::string Hint =
      ": start Tarn in its data folder, name the folder with --data DIR, or make one with "
      "--init DIR\n";
  auto Inactive = [] { ShowContent("app2.twc", 2); };
  auto Palette = [] { LoadPalette(); };
  const struct {
    const char* Why;
    std::vector<std::pair<std::string, std::string>> Files;
    std::function<void()> Run;
    std::string Message, Line;  // Line: "" for no line; "@" stands for the folder
  } Cases[] = {
      {"a content field out of range",
       {{"app2.twc", Content("99999")}},
       Inactive,
       "Overflow",
       "tarn: app2.twc:4:1: reading the y offset: Overflow\n"},
      {"a content field past the spaces before it",
       {{"app2.twc", Content("  1.5%")}},
       Inactive,
       "Type mismatch",
       "tarn: app2.twc:4:3: reading the y offset: Type mismatch\n"},
      {"a content file that ends early",
       {{"app2.twc", "Text\r\n\"hi\"\r\n"}},
       Inactive,
       "Input past end of file",
       "tarn: app2.twc:3:1: reading the x offset: Input past end of file\n"},
      {"a palette field",
       {{"defpal.tcr", "0,0,0\r\n0,  1.5%,0\r\n"}},
       Palette,
       "Type mismatch",
       "tarn: defpal.tcr:2:5: reading the green of colour 1: Type mismatch\n"},
      {"a palette that ends early",
       {{"defpal.tcr", "1,2,3\r\n4\r\n"}},
       Palette,
       "Input past end of file",
       "tarn: defpal.tcr:3:1: reading the green of colour 1: Input past end of file\n"},
      {"no palette", {}, Palette, "File not found", "tarn: defpal.tcr: File not found in @" + Hint},
      {"no fonts folder",
       {},
       [] {
         int16_t X = 0, Y = 0, Colour = 0, Attr = 0;
         std::string Font = "mssans";
         DrawText("A", X, Y, Colour, Font, Attr);
       },
       "Path not found",
       "tarn: fonts/mssans.fnt: Path not found in @ (there is no folder fonts)" + Hint},
      {"a content file that is a folder",
       {{"app2.twc/x", ""}},
       Inactive,
       "Path/File access error",
       "tarn: app2.twc: Path/File access error\n"},
      // The record of "A" (Advance 1, Rows 1) points at byte 0.
      {"a glyph that points before its file",
       {{"fonts/f.fnt", std::string("\x00\x01", 2) + std::string(8 * 33, '\0') +
                            std::string("\x01\x00\x01", 3) + std::string(8 * 94 + 5, '\0')}},
       [] {
         int16_t X = 0, Y = 0, Colour = 0, Attr = 0;
         std::string Font = "f";
         DrawText("A", X, Y, Colour, Font, Attr);
       },
       "Bad record number",
       "tarn: fonts/f.fnt: Bad record number\n"},
      // The fields read well; their sum with the window's place does not fit.
      {"an offset that takes the text past 16 bits",
       {{"app2.twc", Content("32767")}},
       [] {
         ActiveWin = 2;
         WinY1[2] = 150;
         ShowContent("app2.twc", 2);
       },
       "Overflow",
       "tarn: app2.twc:4:1: the y offset and window 2's place leave 16 bits: Overflow\n"},
      {"an x offset that takes the text past 16 bits",
       {{"app2.twc", "Text\r\n\"x\"\r\n  32767\r\n0\r\n0\r\nmssans\r\n"}},
       [] {
         ActiveWin = 2;
         WinX1[2] = 100;
         ShowContent("app2.twc", 2);
       },
       "Overflow",
       "tarn: app2.twc:3:3: the x offset and window 2's place leave 16 bits: Overflow\n"},
      // A name is shown on one line, whatever bytes its content file gave it.
      {"a font name with a line break and a star in it",
       {{"app2.twc", "Text\r\n\"hi\"\r\n0\r\n0\r\n0\r\n\"a*\r\nb\"\r\n"}},
       [] {
         ActiveWin = 2;
         ShowContent("app2.twc", 2);
       },
       "Bad file name",
       "tarn: fonts/a*\\r\\nb.fnt: Bad file name\n"},
      {"no display",
       {},
       [] {
         HeadlessDisplayFails = true;
         OpenGraphics();
       },
       "Illegal function call",
       ""},
  };
  for (const auto& C : Cases) {
    ResetTarn();
    ScratchDir Dir;
    for (const auto& [Name, Bytes] : C.Files) Dir.Write(Name, Bytes);
    const std::string Folder = std::filesystem::current_path().string();
    ASSERT_TRUE(RunPastGrace(C.Run)) << C.Why;
    std::string Line = C.Line;
    if (const size_t At = Line.find('@'); At != std::string::npos) Line.replace(At, 1, Folder);
    EXPECT_EQ(HeadlessDiagnostics, Line) << C.Why;
    // The report itself is the same bytes as ever.
    const std::regex Report("\r\n" + C.Message +
                            " in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
    EXPECT_TRUE(std::regex_match(HeadlessConsoleText, Report))
        << C.Why << ": " << HeadlessConsoleText;
  }
}

// Started in a folder it was not started in (--data DIR, the shipped data, the
// person's own desktop from the menu), the line names the file inside that folder,
// so that the person knows which desktop is broken; the report stays as ever.
TEST(FaultPlace, NamesTheDataFolderTheDesktopWasGiven) {
  const std::string Mend = ": it is not a whole data folder; tarn-check ";
  auto Inactive = [] { ShowContent("app2.twc", 2); };
  auto Palette = [] { LoadPalette(); };
  auto Label = [] {
    int16_t X = 0, Y = 0, Colour = 0, Attr = 0;
    std::string Font = "mssans";
    DrawText("A", X, Y, Colour, Font, Attr);
  };
  const struct {
    const char* Folder;
    std::vector<std::pair<std::string, std::string>> Files;
    std::function<void()> Run;
    std::string Message, Line;
  } Cases[] = {
      {"mine",
       {{"app2.twc", Content("99999")}},
       Inactive,
       "Overflow",
       "tarn: mine/app2.twc:4:1: reading the y offset: Overflow\n"},
      {"mine/",
       {{"app2.twc", Content("99999")}},
       Inactive,
       "Overflow",
       "tarn: mine/app2.twc:4:1: reading the y offset: Overflow\n"},
      {"/home/ann/.local/share/tarn",
       {{"defpal.tcr", "0,0,0\r\n0,  1.5%,0\r\n"}},
       Palette,
       "Type mismatch",
       "tarn: /home/ann/.local/share/tarn/defpal.tcr:2:5: reading the green of colour 1: Type "
       "mismatch\n"},
      {"/home/ann/.local/share/tarn",
       {},
       Palette,
       "File not found",
       "tarn: /home/ann/.local/share/tarn/defpal.tcr: File not found in the data folder "
       "/home/ann/.local/share/tarn" +
           Mend + "/home/ann/.local/share/tarn lists what is wrong\n"},
      {"my desk",
       {},
       Label,
       "Path not found",
       "tarn: my desk/fonts/mssans.fnt: Path not found in the data folder my desk (there is no "
       "folder my desk/fonts)" +
           Mend + "my desk lists what is wrong\n"},
      {"mine",
       {{"app2.twc/x", ""}},
       Inactive,
       "Path/File access error",
       "tarn: mine/app2.twc: Path/File access error\n"},
      {"odd\nname",
       {{"app2.twc/x", ""}},
       Inactive,
       "Path/File access error",
       "tarn: odd\\nname/app2.twc: Path/File access error\n"},
  };
  for (const auto& C : Cases) {
    ResetTarn();
    ScratchDir Dir;
    for (const auto& [Name, Bytes] : C.Files) Dir.Write(Name, Bytes);
    NamedDataFolder = C.Folder;
    ASSERT_TRUE(RunPastGrace(C.Run)) << C.Folder;
    EXPECT_EQ(HeadlessDiagnostics, C.Line) << C.Folder;
    const std::regex Report("\r\n" + C.Message +
                            " in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
    EXPECT_TRUE(std::regex_match(HeadlessConsoleText, Report))
        << C.Folder << ": " << HeadlessConsoleText;
  }
  ResetTarn();
}

}  // namespace
