#include <gtest/gtest.h>

#include "platform/surface.h"
#include "shell/shell.h"
#include "support/desktop_fixture.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    WriteDesktopData(Dir);
  }
  void Start() {
    ASSERT_FALSE(RunToStop(StartUp));
    ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  }
  ScratchDir Dir;
};

TEST_F(ContentTest, TheActiveWindowShowsItsTextAtTheClientFace) {
  Start();
  EXPECT_EQ(SurfaceRaster[170][102], 1);  // app2.twc's "A" in colour 1
  EXPECT_EQ(SurfaceRaster[170][118], 1);  // a glyph row is 17 pixels: bit 15 again
  EXPECT_EQ(SurfaceRaster[70][52], 15);   // window 1 is not active: empty
}

TEST_F(ContentTest, OffsetsAndColour) {
  Dir.Write("app2.twc", ContentFile("A$c12A", 10, 5, 3, "mssans"));
  Start();
  EXPECT_EQ(SurfaceRaster[175][112], 3);
  EXPECT_EQ(SurfaceRaster[175][120], 12);
}

TEST_F(ContentTest, KindIsExactAfterTrimming) {
  const struct {
    const char* Kind;
    bool Draws;
  } Cases[] = {{"Text", true}, {"  Text  ", true}, {"text", false}, {"TEXT", false},
               {"Picture", false}};
  for (auto C : Cases) {
    SetUp();
    Dir.Write("app2.twc", std::string(C.Kind) + "\r\n\"A\"\r\n0\r\n0\r\n1\r\nmssans\r\n");
    Start();
    EXPECT_EQ(SurfaceRaster[170][102], C.Draws ? 1 : 15) << C.Kind;
  }
}

TEST_F(ContentTest, AnotherKindMayEndRightAfterIt) {
  Dir.Write("info.twc", "Note\r\n");
  Start();
  EXPECT_EQ(SurfaceRaster[170][102], 1);
}

TEST_F(ContentTest, NoTextWhileDraggingThoughBothFilesAreRead) {
  Start();
  ASSERT_FALSE(RunToStop([] { Pass(101, 151, true); }));
  ASSERT_EQ(Dragging, 1);
  Dir.Write("app2.twc", ContentFile("A", 100, 100, 5, "mssans"));
  ASSERT_FALSE(RunToStop([] { Pass(101, 151, true); }));
  EXPECT_EQ(SurfaceRaster[270][202], 14);  // would be colour 5 if drawn
  std::filesystem::remove(Dir.Path() / "info.twc");
  EXPECT_TRUE(RunToStop([] { Pass(101, 151, true); }));
  EXPECT_EQ(LastFatalMessage(), "File not found");
}

TEST_F(ContentTest, AnEditShowsOnTheNextPass) {
  Start();
  Dir.Write("app2.twc", ContentFile("A", 40, 30, 4, "mssans"));
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  EXPECT_EQ(SurfaceRaster[200][142], 4);
  EXPECT_EQ(SurfaceRaster[170][102], 1);  // the old text stays until a redraw
}

TEST_F(ContentTest, AnXOfMinusOneCentres) {
  // 100 + (-103) + 2 = -1: centred on the raster, 640 \ 2 - 16 \ 2 = 312.
  Dir.Write("app2.twc", ContentFile("AB", -103, 0, 4, "mssans"));
  Start();
  EXPECT_EQ(SurfaceRaster[170][312], 4);
  EXPECT_EQ(SurfaceRaster[170][320], 4);
}

TEST_F(ContentTest, FailuresStopOnTheFirstPass) {
  const struct {
    const char* Name;
    const char* Info;
    const char* App2;
    const char* Message;
  } Cases[] = {
      {"empty file", "", nullptr, "Input past end of file"},
      {"only the kind", "Text\r\n", nullptr, "Input past end of file"},
      {"no font name", nullptr, "Text\r\n\"A\"\r\n0\r\n0\r\n1\r\n", "Input past end of file"},
      {"offset out of range", nullptr, "Text\r\n\"A\"\r\n32768\r\n0\r\n1\r\nmssans\r\n", "Overflow"},
      {"sum out of range", nullptr, "Text\r\n\"A\"\r\n32700\r\n0\r\n1\r\nmssans\r\n", "Overflow"},
  };
  for (auto C : Cases) {
    SetUp();
    if (C.Info) Dir.Write("info.twc", C.Info);
    if (C.App2) Dir.Write("app2.twc", C.App2);
    ASSERT_FALSE(RunToStop(StartUp));
    auto Code = RunToStop([] { Pass(600, 400, false); });
    ASSERT_TRUE(Code) << C.Name;
    EXPECT_EQ(*Code, 0);
    EXPECT_EQ(LastFatalMessage(), C.Message) << C.Name;
  }
}

TEST_F(ContentTest, ADeletedInfoFileStopsEvenWhileWindowTwoIsActive) {
  Start();
  std::filesystem::remove(Dir.Path() / "info.twc");
  auto Code = RunToStop([] { Pass(600, 400, false); });
  ASSERT_TRUE(Code);
  EXPECT_EQ(LastFatalMessage(), "File not found");
}

}  // namespace
