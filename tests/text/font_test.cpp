/*
 * Writes font files byte by byte into scratch folders, draws with DrawText and compares the
 * raster, the open files and the folder with what should be there. A font may draw, draw nothing
 * because it is missing or has a wrong header, or stop the program with a message. Faults that
 * could be a save in progress are first held back, so their tests use RunPastGrace or set
 * HeadlessClock by hand. With GoodFont, a pen at (10, 20) and colour 9, the one pixel drawn for
 * "x" is (11, 20, 9).
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>
#include <filesystem>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/surface.h"
#include "support/tarn_test.h"
#include "text/font.h"
#include "text/font_fixture.h"
#include "text/render.h"

namespace fs = std::filesystem;

namespace {

// Every file and directory below the scratch directory, with file sizes.
std::set<std::string> Tree(const ScratchDir& Dir) {
  std::set<std::string> Out;
  for (const auto& E : fs::recursive_directory_iterator(Dir.Path())) {
    std::string Name = fs::relative(E.path(), Dir.Path()).string();
    // With the size in the entry, comparing two trees also shows a file that was emptied or grew,
    // besides one that came or went.
    if (E.is_regular_file()) Name += " " + std::to_string(E.file_size());
    Out.insert(Name);
  }
  return Out;
}

// A font whose glyphs ink the pixel one right of the pen.
std::string GoodFont() { return FontBuilder().All(4, {0x4000}).Bytes(); }

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    OpenGraphics();
  }
  // DrawText with variables of the test's own.
  void Draw(const std::string& Text, std::string Font = "t", int16_t X = 10) {
    int16_t Y = 20;
    // Members rather than locals, so that a test can look afterwards at what DrawText left in
    // them; they are set anew here because the call may change them, as it does FontName.
    Colour = 9;
    Attr = 0;
    FontName = Font;
    DrawText(Text, X, Y, Colour, FontName, Attr);
  }
  int16_t Colour = 0, Attr = 0;
  std::string FontName;
};

// A dot anywhere in the name keeps ".fnt" from being added, so "x." stays "x.". Codes 32 to 126
// map to the code less 32, as 65 to 33, and the others tried here share the last record, 127.
TEST(FontNames, NameToPathAndGlyphIndex) {
  const struct {
    const char* Name;
    const char* Path;
  } Paths[] = {
      {"mssans", "fonts\\mssans.fnt"}, {"a.b", "fonts\\a.b"},
      {"big.f16", "fonts\\big.f16"},   {"", "fonts\\.fnt"},
      {"sub\\x", "fonts\\sub\\x.fnt"}, {"x.", "fonts\\x."},
  };
  for (const auto& C : Paths) EXPECT_EQ(FontPath(C.Name), C.Path) << C.Name;

  const struct {
    int Code;
    int16_t Index;
  } Indices[] = {{32, 0},   {36, 4},   {65, 33},   {126, 94},  {9, 127},   {10, 127},
                 {13, 127}, {31, 127}, {127, 127}, {128, 127}, {255, 127}, {0, 127}};
  for (const auto& C : Indices) EXPECT_EQ(GlyphIndex(uint8_t(C.Code)), C.Index) << C.Code;
}

TEST_F(FontTest, DrawingOpensTheFileAtTheNamesPath) {
  const struct {
    const char* Name;
    const char* File;
  } Cases[] = {
      {"mssans", "fonts/mssans.fnt"}, {"a.b", "fonts/a.b"},         {"", "fonts/.fnt"},
      {"sub\\x", "fonts/sub/x.fnt"},  {"sub/x", "fonts/sub/x.fnt"}, {"a..b", "fonts/a..b"},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    Dir.Write(C.File, GoodFont());
    // SetUp clears the raster just once a test, so the pixel of the previous case has to be wiped
    // here.
    std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
    Draw("x", C.Name);
    EXPECT_EQ(PixelsNot(0), (std::set<Pixel>{{11, 20, 9}})) << C.Name;
    // DrawText replaces the name in the caller's variable by the path, with its backslashes,
    // whatever separators the host's file has.
    EXPECT_EQ(FontName, FontPath(C.Name));
  }
}

TEST_F(FontTest, NoFontDrawsNothingAndClosesOnlyItsOwnFile) {
  const struct {
    const char* Name;
    std::optional<std::string> Before;  // the font file, if any
    std::optional<std::string> After;
  } Cases[] = {
      {"missing", std::nullopt, std::nullopt},
      {"zero-length, kept", std::string(), std::string()},
      {"header 1, 0", std::string("\1\0", 2) + GoodFont().substr(2),
       std::string("\1\0", 2) + GoodFont().substr(2)},
      {"header 0, 2", std::string("\0\2", 2) + GoodFont().substr(2),
       std::string("\0\2", 2) + GoodFont().substr(2)},
      {"one byte", std::string(1, '\0'), std::string(1, '\0')},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    fs::create_directory("fonts");
    if (C.Before) Dir.Write("fonts/t.fnt", *C.Before);
    Dir.Write("pal.txt", "1");
    OpenInput("pal.txt", 1);  // as the palette file stays open at start-up

    // The text carries codes as well as a letter; Colour still 9 and Attr still 0 show that none
    // of them took effect without a font.
    Draw("$c4$b$ux");
    EXPECT_EQ(PixelsNot(0), std::set<Pixel>{}) << C.Name;
    EXPECT_EQ(Colour, 9) << C.Name;
    EXPECT_EQ(Attr, 0) << C.Name;
    EXPECT_EQ(FontName, "fonts\\t.fnt") << C.Name;
    EXPECT_TRUE(FileIsOpen(1)) << C.Name;
    EXPECT_FALSE(FileIsOpen(2)) << C.Name;
    EXPECT_EQ(fs::exists("fonts/t.fnt"), C.After.has_value()) << C.Name;
    if (C.After) {
      EXPECT_EQ(Dir.Read("fonts/t.fnt"), *C.After) << C.Name;
    }
    // The folder "fonts" and pal.txt make 2 entries, the font file, where there is one, the third.
    EXPECT_EQ(Tree(Dir).size(), C.After ? 3u : 2u) << C.Name;  // nothing else appeared
    // File 1 is still open at this point, and the next case opens its own pal.txt under the same
    // number.
    CloseAllFiles();
  }
}

TEST_F(FontTest, AFoundFontClosesEveryFileEvenForTheEmptyText) {
  for (const char* Text : {"", "x"}) {
    ScratchDir Dir;
    Dir.Write("fonts/t.fnt", GoodFont());
    Dir.Write("pal.txt", "1");
    OpenInput("pal.txt", 1);
    Draw(Text);
    // Unlike the case without a font, drawing with one that is found also closes files it did not
    // open, here number 1.
    EXPECT_FALSE(FileIsOpen(1)) << Text;
    EXPECT_FALSE(FileIsOpen(2)) << Text;
  }
  // The empty text still opens the font; a zero-length one stays as it is.
  ScratchDir Dir;
  Dir.Write("fonts/t.fnt", "");
  Draw("");
  EXPECT_TRUE(fs::exists("fonts/t.fnt"));
}

TEST_F(FontTest, AMissingFontDirectoryStops) {
  ScratchDir Dir;
  // A missing folder is a fault, where a missing file in an existing folder is not. It is held
  // back at first, so the stop comes in the second run.
  auto Code = RunPastGrace([&] { Draw("x"); });
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(LastFatalMessage(), "Path not found");
  EXPECT_TRUE(Tree(Dir).empty());
}

TEST_F(FontTest, NamesThatWouldLeaveTheFontsDirectoryStop) {
  // A file where each escape would land, which must not be read.
  for (const char* Name :
       {"..\\victim", "../victim", "\\victim", "/victim", "C:victim", "c:..\\victim",
        "a\\..\\..\\victim", "sub/../../victim", "..", "fonts\\..\\..\\victim", "a*b"}) {
    ScratchDir Dir;
    Dir.Write("victim.fnt", "");
    // Makes fonts/a a real folder, so that the name going through "a\.." has an existing path to
    // climb out of.
    Dir.Write("fonts/a/keep.fnt", "");
    // Taken before the draw, since the stop must leave every name and size in the folder as it
    // was.
    const auto Before = Tree(Dir);
    auto Code = RunPastGrace([&] { Draw("x", Name); });
    ASSERT_TRUE(Code) << Name;
    EXPECT_EQ(LastFatalMessage(), "Bad file name") << Name;
    EXPECT_EQ(Tree(Dir), Before) << Name;
    EXPECT_EQ(FontName, FontPath(Name)) << Name;  // rewritten before the stop
  }
}

TEST_F(FontTest, AMissingFontCreatesNothingEvenThroughALink) {
  // A dangling link in "fonts": opening by creating would make its target.
  ScratchDir Dir;
  fs::create_directory("fonts");
  fs::create_symlink("../victim.fnt", "fonts/t.fnt");
  Draw("x");
  EXPECT_EQ(PixelsNot(0), std::set<Pixel>{});
  EXPECT_FALSE(fs::exists("victim.fnt"));
  // Looks at the link itself; fs::exists would follow it and give false, because its target is not
  // there.
  EXPECT_TRUE(fs::is_symlink("fonts/t.fnt"));
}

TEST_F(FontTest, AHeaderOnlyFileMeasuresZeroButStopsWhenDrawn) {
  ScratchDir Dir;
  // The header is right, so the font opens, but no record follows it.
  Dir.Write("fonts/t.fnt", std::string("\0\1", 2));
  const int16_t Font = OpenFont("t");
  ASSERT_NE(Font, 0);
  // Measuring takes the absent records as width 0, while drawing the same glyphs below is a fault.
  EXPECT_EQ(MeasureWidestLine("ab\rcd$$\t", Font), 0);
  CloseAllFiles();

  for (const char* Text : {" ", "\r", "x", "$$"}) {
    for (int16_t X : {10, -1}) {
      auto Code = RunPastGrace([&] { Draw(Text, "t", X); });
      ASSERT_TRUE(Code) << Text;
      // The character is printed as a number, since a carriage return or a space could not be read
      // in the failure text.
      EXPECT_EQ(LastFatalMessage(), "Bad record number") << int(Text[0]) << " at " << X;
    }
  }
}

// Record 88 is that of "x" (120 - 32), 0 the space's, and 33 that of "A", whose Rows give the line
// height a carriage return needs. A position below 1 is a bad record number; a row count below 0
// or above 16383 is out of range. Rows or positions past the end of the file are no fault.
TEST_F(FontTest, BadRecordsStopWhenLookedUpForDrawing) {
  const struct {
    const char* Name;
    const char* Text;
    std::function<void(FontBuilder&)> Spoil;
    const char* Message;  // "" when the text draws without a stop
  } Cases[] = {
      {"BitmapPos 0", "x", [](FontBuilder& F) { F.Records[88].BitmapPos = 0; },
       "Bad record number"},
      {"BitmapPos -5", "x", [](FontBuilder& F) { F.Records[88].BitmapPos = -5; },
       "Bad record number"},
      {"space's BitmapPos 0", " ", [](FontBuilder& F) { F.Records[0].BitmapPos = 0; },
       "Bad record number"},
      {"Rows 16384", "x", [](FontBuilder& F) { F.Records[88].Rows = 16384; },
       "Subscript out of range"},
      {"Rows -1", "x", [](FontBuilder& F) { F.Records[88].Rows = -1; }, "Subscript out of range"},
      {"line height of -1", "\r", [](FontBuilder& F) { F.Records[33].Rows = -1; },
       "Subscript out of range"},
      {"Rows 16383, past the end", "x", [](FontBuilder& F) { F.Records[88].Rows = 16383; }, ""},
      {"Rows 0", "x", [](FontBuilder& F) { F.Records[88].Rows = 0; }, ""},
      {"BitmapPos far past the end", "x",
       [](FontBuilder& F) { F.Records[88].BitmapPos = 0x7FFFFFFF; }, ""},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    FontBuilder F;
    // The good records come first, because All writes all 128 and would undo what Spoil changed.
    F.All(4, {0x4000});
    C.Spoil(F);
    Dir.Write("fonts/t.fnt", F.Bytes());
    auto Code = RunPastGrace([&] { Draw(C.Text); });
    // An empty Message begins with the terminating zero, so this picks the cases that must not
    // stop.
    if (*C.Message) {
      ASSERT_TRUE(Code) << C.Name;
      EXPECT_EQ(LastFatalMessage(), C.Message) << C.Name;
    } else {
      EXPECT_FALSE(Code) << C.Name << ": " << LastFatalMessage();
    }
  }
  // Measuring reads records only: a glyph that cannot be drawn still has a width.
  ScratchDir Dir;
  FontBuilder F;
  F.All(4, {0x4000});
  // Rows and position are both unusable, yet the width is 7 for each "x", 14 in all.
  F.Records[88] = {7, -7, -7};
  Dir.Write("fonts/t.fnt", F.Bytes());
  const int16_t Font = OpenFont("t");
  EXPECT_EQ(MeasureWidestLine("xx", Font), 14);
  CloseAllFiles();
}

// A font rewritten in place is seen empty, then half written, then whole: nothing
// is drawn from it meanwhile, nothing stops, and it is never deleted.
TEST_F(FontTest, AFontBeingSavedDrawsNothingUntilItIsWhole) {
  ScratchDir Dir;
  const std::string Whole = GoodFont();
  // 300 bytes end inside the record table, before the record of "x", which begins at byte offset 2
  // + 8 * 88 = 706. 1026 bytes hold the whole table but no row of the bitmap.
  const std::string Steps[] = {"", Whole.substr(0, 300), Whole.substr(0, 1026), Whole};
  for (size_t I = 0; I < std::size(Steps); ++I) {
    SCOPED_TRACE(I);
    Dir.Write("fonts/t.fnt", Steps[I]);
    std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
    ASSERT_FALSE(RunToStop([&] { Draw("x"); })) << LastFatalMessage();
    const std::set<Pixel> Drawn =
        I + 1 < std::size(Steps) ? std::set<Pixel>{} : std::set<Pixel>{{11, 20, 9}};
    EXPECT_EQ(PixelsNot(0), Drawn);
    EXPECT_EQ(Attr, 0);
    ASSERT_TRUE(fs::exists("fonts/t.fnt"));
    EXPECT_EQ(Dir.Read("fonts/t.fnt"), Steps[I]);
    // A draw given up halfway must not leave its font open under any number.
    for (int16_t N = 1; N <= 255; ++N) EXPECT_FALSE(FileIsOpen(N)) << N;
    // The four draws happen at 0, 100, 200 and 300, so the whole font arrives well inside the
    // grace of 500.
    HeadlessClock += 100;
  }
  EXPECT_FALSE(FailureHeld());
  EXPECT_EQ(HeadlessConsoleText, "");
}

// Through a folder linked into "fonts", an empty font outside "fonts" is read and
// left as it is.
TEST_F(FontTest, AnEmptyFontThroughALinkedFolderStays) {
  ScratchDir Dir;
  Dir.Write("elsewhere/t.fnt", "");
  fs::create_directory("fonts");
  // A relative target is resolved from the folder that holds the link, so this leads out of
  // "fonts" to the scratch directory's own "elsewhere".
  fs::create_directory_symlink("../elsewhere", "fonts/linked");
  ASSERT_FALSE(RunToStop([&] { Draw("x", "linked\\t"); }));
  EXPECT_EQ(PixelsNot(0), std::set<Pixel>{});
  EXPECT_TRUE(fs::exists("elsewhere/t.fnt"));
}

// A font that stays broken past the grace stops as it always did, and only then.
TEST_F(FontTest, AFontThatStaysBrokenStopsAfterTheGrace) {
  ScratchDir Dir;
  Dir.Write("fonts/t.fnt", GoodFont().substr(0, 300));
  // The grace runs from the first failed draw, at 0: 499 is still inside it, and 500 is the first
  // time that stops.
  for (int64_t At : {0, 200, 499}) {
    HeadlessClock = At;
    ASSERT_FALSE(RunToStop([&] { Draw("x"); })) << At;
  }
  HeadlessClock = 500;
  auto Code = RunToStop([&] { Draw("x"); });
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(LastFatalMessage(), "Bad record number");
  EXPECT_TRUE(fs::exists("fonts/t.fnt"));
}

// Only a plain file is a font: anything else stops at once and stays as it is.
TEST_F(FontTest, AFontThatIsNoPlainFileStopsAtOnce) {
  const struct {
    const char* Name;
    std::function<void()> Make;
  } Cases[] = {
      {"named pipe", [] { ASSERT_EQ(mkfifo("fonts/t.fnt", 0644), 0); }},
      {"link to /dev/null", [] { fs::create_symlink("/dev/null", "fonts/t.fnt"); }},
      {"directory", [] { fs::create_directory("fonts/t.fnt"); }},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    fs::create_directory("fonts");
    C.Make();
    // LastFatalMessage reads this text, and the report of the case before would otherwise still be
    // found in it.
    HeadlessConsoleText.clear();
    // RunToStop and not RunPastGrace: the clock stands still, so the stop has to come from the
    // first draw. For the named pipe an ordinary blocking open would wait for a writer and hang
    // the test.
    auto Code = RunToStop([&] { Draw("x"); });
    ASSERT_TRUE(Code) << C.Name;
    EXPECT_EQ(LastFatalMessage(), "Path/File access error") << C.Name;
    // symlink_status does not follow the link, so the entry itself is what must still be there.
    EXPECT_TRUE(fs::exists(fs::symlink_status("fonts/t.fnt"))) << C.Name;
  }
}

TEST_F(FontTest, AnEditedFontShowsOnTheNextCall) {
  ScratchDir Dir;
  Dir.Write("fonts/t.fnt", GoodFont());
  Draw("x");
  // 0x2000 moves the ink one pixel further right, to 102 for a pen at 100. The raster is not wiped
  // in between, so the old pixel at 11 stays beside it, and a font remembered from the first call
  // would give 101.
  Dir.Write("fonts/t.fnt", FontBuilder().All(4, {0x2000}).Bytes());
  Draw("x", "t", 100);
  EXPECT_EQ(PixelsNot(0), (std::set<Pixel>{{11, 20, 9}, {102, 20, 9}}));
}

}  // namespace
