#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/window_words.h"
#include "shell/shell.h"
#include "support/desktop_fixture.h"

// A line as a failure shows it.
void PrintTo(const DrawnLine& L, std::ostream* Out) {
  *Out << "{" << L.X << ", " << L.Y << ", \"" << L.Text << "\"}";
}

namespace {

class WindowWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    ShownWordsWanted = true;
    WriteDesktopData(Dir);
  }
  void Run(int32_t X = 600, int32_t Y = 400, bool Left = false) {
    ASSERT_FALSE(RunToStop([&] { Pass(X, Y, Left); }));
  }
  std::vector<std::string> Texts(int16_t Window) {
    std::vector<std::string> Out;
    for (const DrawnLine& L : ShownWords[Window].Lines) Out.push_back(L.Text);
    return Out;
  }
  ScratchDir Dir;
};

// The shipped desktop: window 2 shows app2.twc's lines as the fixed font lays
// them out, each line's pen at the text's x and one "A" lower than the last.
TEST_F(WindowWordsTest, TheShippedWindowTwoInLines) {
  ResetTarn();
  ScratchDir Shipped;
  Shipped.CopyShippedData();
  ASSERT_FALSE(RunToStop(StartUp));
  Run();
  ASSERT_EQ(ShownWords.size(), 2u);
  EXPECT_EQ(ShownWords[1].File, "info.twc");
  EXPECT_FALSE(ShownWords[1].Active);
  EXPECT_TRUE(ShownWords[1].Lines.empty());
  EXPECT_EQ(ShownWords[2].File, "app2.twc");
  EXPECT_TRUE(ShownWords[2].Active);
  const std::vector<DrawnLine> Expected = {
      {106, 173, "app2.twc  (font: fixed)"}, {106, 186, ""}, {106, 199, "Bold, underline, italic,"},
      {106, 212, "red, green, blue, $5."},   {106, 225, ""}, {106, 238, "Press Esc to leave."},
  };
  EXPECT_EQ(ShownWords[2].Lines, Expected);
}

// Markup draws nothing and is in no line; a CR starts one; a byte without a glyph
// of its own draws the substitute.
TEST_F(WindowWordsTest, MarkupIsLeftOutAndCRBreaks) {
  const struct {
    const char* Text;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"$bBold$b, $uunder$u, $iit$i", {"Bold, under, it"}},
      {"$c12red$c0 $C4x$c", {"red x"}},
      {"$$5 and $q$", {"$5 and "}},
      {"one\r\rthree\r", {"one", "", "three", ""}},
      {"a\nb\x81\t", {std::string("a") + SubstituteText + "b" + SubstituteText + SubstituteText}},
      {"", {""}},
  };
  for (const auto& C : Cases) {
    SetUp();
    Dir.Write("app2.twc", ContentFile(C.Text, 10, 5, 1, "mssans"));
    ASSERT_FALSE(RunToStop(StartUp));
    Run();
    EXPECT_EQ(Texts(2), C.Lines) << C.Text;
    // The tiny font's "A" is one row: each line one pixel below the last.
    for (size_t I = 0; I < ShownWords[2].Lines.size(); ++I)
      EXPECT_EQ(ShownWords[2].Lines[I], (DrawnLine{112, int32_t(175 + I), C.Lines[I]})) << C.Text;
  }
}

// The words change with the file, and only then; a missing font shows none, and
// a window that becomes active takes the text while the other's face covers its own.
TEST_F(WindowWordsTest, FollowTheDesktop) {
  ASSERT_FALSE(RunToStop(StartUp));
  Run();
  EXPECT_EQ(Texts(2), std::vector<std::string>{"A"});
  const uint32_t Seen = ShownWordsVersion;
  Run();
  EXPECT_EQ(ShownWordsVersion, Seen);  // drawn again, the same

  Dir.Write("app2.twc", ContentFile("B\rC", 0, 0, 1, "mssans"));
  Run();
  EXPECT_EQ(Texts(2), (std::vector<std::string>{"B", "C"}));
  EXPECT_NE(ShownWordsVersion, Seen);

  Dir.Write("app2.twc", ContentFile("D", 0, 0, 1, "nofont"));
  Run();
  EXPECT_TRUE(ShownWords[2].Lines.empty());

  Dir.Write("app2.twc", ContentFile("E", 0, 0, 1, "mssans"));
  Run();
  Run(60, 55, true);  // window 1's title bar, held
  Run(60, 55, false);
  EXPECT_TRUE(ShownWords[1].Active);
  EXPECT_FALSE(ShownWords[2].Active);
  EXPECT_EQ(Texts(1), std::vector<std::string>{"I"});
  EXPECT_TRUE(ShownWords[2].Lines.empty());
}

}  // namespace
