#include "devices/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/surface.h"
#include "support/tarn_test.h"

namespace {

// Fields written three to a line with CR LF line ends, the layout of the shipped file.
std::string ThreeALine(const std::vector<std::string>& Fields) {
  std::string Text;
  for (size_t I = 0; I < Fields.size(); ++I)
    Text += Fields[I] + ((I % 3 == 2 || I + 1 == Fields.size()) ? "\r\n" : ",");
  return Text;
}

std::string OneLine(const std::vector<std::string>& Fields) {
  std::string Text;
  for (size_t I = 0; I < Fields.size(); ++I) Text += (I ? "," : "") + Fields[I];
  return Text + "\r\n";
}

// Field i = 3k + c of a well-formed file: distinct values in 0..63.
std::vector<std::string> FortyEightFields() {
  std::vector<std::string> Fields;
  for (int I = 0; I < 48; ++I) Fields.push_back(std::to_string((I * 7 + 5) % 64));
  return Fields;
}

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    OpenGraphics();  // the raster shows DefaultPalette until the file is read
  }
  std::optional<int> Load(const std::string& Text) {
    Dir.Write("defpal.tcr", Text);
    return RunToStop(LoadPalette);
  }
  static bool EntryIs(int K, const uint8_t (&Rgb)[3]) {
    return std::memcmp(SurfacePalette[K], Rgb, 3) == 0;
  }
  ScratchDir Dir;
};

TEST_F(PaletteTest, EachValueIsTakenModulo64InTwosComplement) {
  struct Case {
    const char* Field;
    uint8_t Component;
  };
  const Case Cases[] = {
      {"64", 0},  {"100", 36},  {"255", 63},  {"300", 44},   {"-1", 63},    {"0", 0},
      {"63", 63}, {"-64", 0},   {"-63", 1},   {"32767", 63}, {"-32768", 0}, {"65", 1},
      {"128", 0}, {"-100", 28}, {"&HFF", 63}, {"1E2", 36},
  };
  std::vector<std::string> Fields;
  for (const Case& C : Cases) Fields.push_back(C.Field);
  while (Fields.size() < 48) Fields.push_back("0");
  ASSERT_FALSE(Load(ThreeALine(Fields))) << HeadlessConsoleText;
  for (size_t I = 0; I < std::size(Cases); ++I)
    EXPECT_EQ(SurfacePalette[I / 3][I % 3], Cases[I].Component) << "field " << Cases[I].Field;
}

TEST_F(PaletteTest, SixteenLinesOfThreeAndOneLineOfFortyEightGiveTheSamePalette) {
  const std::vector<std::string> Fields = FortyEightFields();
  ASSERT_FALSE(Load(ThreeALine(Fields)));
  uint8_t FromLines[16][3];
  std::memcpy(FromLines, SurfacePalette, sizeof FromLines);
  for (int I = 0; I < 48; ++I)
    ASSERT_EQ(FromLines[I / 3][I % 3], std::stoi(Fields[I])) << "field " << I + 1;

  CloseAllFiles();
  OpenGraphics();
  ASSERT_FALSE(Load(OneLine(Fields)));
  EXPECT_EQ(std::memcmp(FromLines, SurfacePalette, sizeof FromLines), 0);
}

TEST_F(PaletteTest, FieldsAfterTheFortyEighthAreNeverRead) {
  // A 49th field that would overflow, and junk after it: neither is looked at.
  std::vector<std::string> Fields = FortyEightFields();
  Fields.push_back("99999");
  Fields.push_back("1.5#%");
  ASSERT_FALSE(Load(ThreeALine(Fields))) << HeadlessConsoleText;
  EXPECT_EQ(LastFatalMessage(), "");
  EXPECT_EQ(SurfacePalette[15][2], std::stoi(Fields[47]));
}

TEST_F(PaletteTest, AFileEndingInsideEntryFiveLeavesThatEntryInItsOldColour) {
  std::vector<std::string> Fields = FortyEightFields();
  Fields.resize(5 * 3 + 2);  // indices 0..4, then the red and green of index 5
  auto Code = Load(ThreeALine(Fields));
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(LastFatalMessage(), "Input past end of file");
  for (int K = 0; K < 5; ++K)
    for (int C = 0; C < 3; ++C)
      EXPECT_EQ(SurfacePalette[K][C], std::stoi(Fields[K * 3 + C])) << "entry " << K;
  for (int K = 5; K < 16; ++K) EXPECT_TRUE(EntryIs(K, DefaultPalette[K])) << "entry " << K;
}

TEST_F(PaletteTest, AMissingFileStopsWithFileNotFoundAndChangesNoColour) {
  auto Code = RunToStop(LoadPalette);
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(LastFatalMessage(), "File not found");
  EXPECT_EQ(std::memcmp(SurfacePalette, DefaultPalette, sizeof SurfacePalette), 0);
}

TEST_F(PaletteTest, TheFileStaysOpenUnderNumberOne) {
  ASSERT_FALSE(Load(ThreeALine(FortyEightFields())));
  EXPECT_TRUE(FileIsOpen(1));
  EXPECT_EQ(FreeFileNumber(), 2);
  CloseAllFiles();
  EXPECT_FALSE(FileIsOpen(1));
}

TEST_F(PaletteTest, TheShippedPaletteLoadsAndKeepsTheColourRolesApart) {
  Dir.CopyShippedData();
  ASSERT_FALSE(RunToStop(LoadPalette)) << HeadlessConsoleText;
  auto Brightness = [](int K) {
    return SurfacePalette[K][0] + SurfacePalette[K][1] + SurfacePalette[K][2];
  };
  // Outline darker than the dark bevel, darker than the face, darker than the light bevel.
  EXPECT_LT(Brightness(0), Brightness(3));
  EXPECT_LT(Brightness(3), Brightness(15));
  EXPECT_LT(Brightness(15), Brightness(7));
  // The desktop and the button rims stand apart from the face they surround.
  for (int K : {14, 2, 4}) EXPECT_FALSE(EntryIs(K, SurfacePalette[15])) << "entry " << K;
  // Text colours show on the face.
  for (int K : {0, 1, 4, 5, 9, 12})
    EXPECT_GT(Brightness(15) - Brightness(K), 40) << "text colour " << K;
}

}  // namespace
