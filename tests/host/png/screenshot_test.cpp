// The screenshot key's file: where it goes (the pictures folder xdg-user-dir names,
// else home), its name by the time, never over a file already there, never into
// the data folder, and the raster's exact colours in it.
#include "host/png/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "host/png/png_io.h"
#include "platform/surface.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable while the object lives.
class EnvSetting {
 public:
  EnvSetting(const char* Name, const std::string& Value) : Name(Name) {
    if (const char* Was = std::getenv(Name)) Saved = Was;
    setenv(Name, Value.c_str(), 1);
  }
  ~EnvSetting() {
    if (Saved) setenv(Name, Saved->c_str(), 1);
    else unsetenv(Name);
  }

 private:
  const char* Name;
  std::optional<std::string> Saved;
};

TEST(Screenshot, NamedByTheDateAndTimeWithASuffixForALaterTry) {
  std::tm When{};
  When.tm_year = 2026 - 1900, When.tm_mon = 11, When.tm_mday = 25;
  When.tm_hour = 13, When.tm_min = 4, When.tm_sec = 5;
  EXPECT_EQ(ScreenshotName(When, 1), "tarn-2026-12-25-13-04-05.png");
  EXPECT_EQ(ScreenshotName(When, 2), "tarn-2026-12-25-13-04-05-2.png");
  EXPECT_EQ(ScreenshotName(When, 17), "tarn-2026-12-25-13-04-05-17.png");
}

// A home folder and a folder of commands of the test's own, the only one on PATH.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir.Path() / "home/Pictures");
    fs::create_directories(Dir.Path() / "bin");
  }
  // An xdg-user-dir that runs this shell script.
  void XdgUserDir(const std::string& Script) {
    Dir.Write("bin/xdg-user-dir", "#!/bin/sh\n" + Script + "\n");
    fs::permissions(Dir.Path() / "bin/xdg-user-dir", fs::perms(0755));
  }
  std::string Home() const { return (Dir.Path() / "home").string(); }
  ScratchDir Dir;
  EnvSetting HomeSetting{"HOME", (Dir.Path() / "home").string()};
  EnvSetting PathSetting{"PATH", (Dir.Path() / "bin").string()};
};

TEST_F(PicturesTest, TheFolderXdgUserDirNamesElseHome) {
  const struct {
    const char* Why;
    std::optional<std::string> Script;  // none: no xdg-user-dir at all
    std::string Want;                   // "~" for the home folder
  } Cases[] = {
      {"it names a folder", "[ \"$1\" = PICTURES ] && echo \"$HOME/Pictures\"", "~/Pictures"},
      {"it names a folder that is not there", "echo \"$HOME/Photos\"", "~"},
      {"it fails", "echo \"$HOME/Pictures\"; exit 1", "~"},
      {"it says nothing", "exit 0", "~"},
      {"it names a relative folder", "echo Pictures", "~"},
      {"there is no such command", std::nullopt, "~"},
  };
  for (const auto& C : Cases) {
    fs::remove(Dir.Path() / "bin/xdg-user-dir");
    if (C.Script) XdgUserDir(*C.Script);
    std::string Want = C.Want;
    Want.replace(0, 1, Home());
    EXPECT_EQ(PicturesFolder(), Want) << C.Why;
  }
}

TEST_F(PicturesTest, ThePictureIsTheRasterThroughThePaletteInANewFileEachTime) {
  ResetTarn();
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X) SurfaceRaster[Y][X] = uint8_t((X / 8 + Y) & 15);
  for (int K = 0; K < 16; ++K) SetPaletteEntry(int16_t(K), int16_t(4 * K), int16_t(63 - K), int16_t(K % 3 * 20));
  const RgbPicture Want = RasterPicture();
  XdgUserDir("echo \"$HOME/Pictures\"");

  const std::string Prefix = "tarn: F12: the picture is in " + Home() + "/Pictures/tarn-";
  const std::string First = SaveScreenshot(), Second = SaveScreenshot();
  ASSERT_EQ(First.rfind(Prefix, 0), 0u) << First;
  ASSERT_EQ(Second.rfind(Prefix, 0), 0u) << Second;
  EXPECT_NE(First, Second);
  for (const std::string& Line : {First, Second}) {
    RgbPicture Got;
    std::string Error;
    ASSERT_TRUE(ReadPng(Line.substr(Line.find(" is in ") + 7), Got, Error)) << Error;
    EXPECT_EQ(Got.Width, 640);
    EXPECT_EQ(Got.Height, 480);
    EXPECT_TRUE(Got.Rgb == Want.Rgb) << Line;
  }
  ResetTarn();
}

// Names already taken, for this second and the next, are never written over.
TEST_F(PicturesTest, ATakenNameGetsASuffixAndItsFileStaysAsItWas) {
  const std::time_t Now = std::time(nullptr);
  std::vector<std::string> Taken;
  for (std::time_t T = Now; T <= Now + 1; ++T) {
    std::tm When{};
    localtime_r(&T, &When);
    Taken.push_back("home/" + ScreenshotName(When, 1));
    Dir.Write(Taken.back(), "mine");
  }
  const std::string Line = SaveScreenshot();
  EXPECT_EQ(Line.rfind("tarn: F12: the picture is in " + Home() + "/tarn-", 0), 0u) << Line;
  EXPECT_EQ(Line.substr(Line.size() - 6), "-2.png") << Line;
  for (const std::string& Name : Taken) EXPECT_EQ(Dir.Read(Name), "mine") << Name;
}

TEST_F(PicturesTest, NeverIntoTheDataFolder) {
  // The desktop runs in its data folder, here the home folder itself.
  fs::current_path(Home());
  const std::string Line = SaveScreenshot();
  fs::current_path(Dir.Path());
  EXPECT_EQ(Line, "tarn: F12: no picture written: the pictures folder " + Home() +
                      " is the data folder, which the desktop never writes into");
  EXPECT_EQ(std::distance(fs::directory_iterator(Home()), fs::directory_iterator()), 1)
      << "only Pictures/";
}

}  // namespace
