// The screenshot key's file: where it goes (the pictures folder user-dirs.dirs
// names, else home), its name by the time, never over a file already there, never
// into the data folder at any depth, and the raster's exact colours in it.
#include "host/png/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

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

TEST(Screenshot, UserDirsNamesThePicturesFolderInItsOneForm) {
  const struct {
    const char* Text;
    const char* Want;
  } Cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/h/Pictures"},
      {"XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
      {"XDG_PICTURES_DIR=\"$HOME\"", "/h"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n",
       "/h/Bilder"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$1\"\n", "/h/My \"Pics\" $1"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/h/b"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=Pictures\n", "/h/a"},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOMEWARD/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/open\n", ""},
      {"# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_PICTURES_DIRS=\"/x\"\n", ""},
      {"", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(UserDirsPictures(C.Text, "/h"), C.Want) << C.Text;
}

// A home folder, its settings folder, and a folder of commands of the test's own,
// the only one on PATH.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir.Path() / "home/Pictures");
    fs::create_directories(Dir.Path() / "home/.config");
    fs::create_directories(Dir.Path() / "bin");
    UserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    // The desktop runs in its data folder, beside the home folder.
    fs::create_directories(Dir.Path() / "data");
    fs::current_path(Dir.Path() / "data");
  }
  void UserDirs(const std::string& Text) { Dir.Write("home/.config/user-dirs.dirs", Text); }
  // An xdg-user-dir that runs this shell script.
  void XdgUserDir(const std::string& Script) {
    Dir.Write("bin/xdg-user-dir", "#!/bin/sh\n" + Script + "\n");
    fs::permissions(Dir.Path() / "bin/xdg-user-dir", fs::perms(0755));
  }
  std::string Home() const { return (Dir.Path() / "home").string(); }
  ScratchDir Dir;
  EnvSetting HomeSetting{"HOME", (Dir.Path() / "home").string()};
  EnvSetting PathSetting{"PATH", (Dir.Path() / "bin").string()};
  EnvSetting ConfigSetting{"XDG_CONFIG_HOME", (Dir.Path() / "home/.config").string()};
  EnvSetting PicturesSetting{"XDG_PICTURES_DIR", ""};
};

TEST_F(PicturesTest, TheFolderUserDirsNamesElseHome) {
  fs::create_directories(Dir.Path() / "elsewhere");
  const std::string Elsewhere = (Dir.Path() / "elsewhere").string();
  const struct {
    const char* Why;
    std::optional<std::string> File;  // none: no user-dirs.dirs at all
    std::string Env;                  // XDG_PICTURES_DIR
    std::string Want;                 // "~" for the home folder
  } Cases[] = {
      {"it names a folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "", "~/Pictures"},
      {"it names a folder by its absolute path", "XDG_PICTURES_DIR=\"" + Elsewhere + "\"\n", "",
       Elsewhere},
      {"it names a folder that is not there", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n", "", "~"},
      {"it names none", "XDG_MUSIC_DIR=\"$HOME/Pictures\"\n", "", "~"},
      {"there is no file", std::nullopt, "", "~"},
      {"there is no file, but the environment names one", std::nullopt, Elsewhere, Elsewhere},
      {"the environment names a relative one", std::nullopt, "Pictures", "~"},
      {"the file wins over the environment", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", Elsewhere,
       "~/Pictures"},
  };
  for (const auto& C : Cases) {
    fs::remove(Dir.Path() / "home/.config/user-dirs.dirs");
    if (C.File) UserDirs(*C.File);
    EnvSetting Env("XDG_PICTURES_DIR", C.Env);
    std::string Want = C.Want;
    if (Want[0] == '~') Want.replace(0, 1, Home());
    EXPECT_EQ(PicturesFolder(), Want) << C.Why;
  }
}

// Looking the folder up runs no program: an xdg-user-dir that hangs, or leaves a
// child behind, is never started.
TEST_F(PicturesTest, NoProgramIsRunToFindTheFolder) {
  XdgUserDir("touch \"$HOME/ran\"\necho \"$HOME\"");
  EXPECT_EQ(PicturesFolder(), Home() + "/Pictures");
  EXPECT_FALSE(fs::exists(Dir.Path() / "home/ran"));
}

// Settings that are not a regular file are not read: a pipe in its place would
// stop the desktop until someone wrote to it.
TEST_F(PicturesTest, ASettingsPipeIsNotWaitedFor) {
  fs::remove(Dir.Path() / "home/.config/user-dirs.dirs");
  ASSERT_EQ(mkfifo((Dir.Path() / "home/.config/user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(PicturesFolder(), Home());
}

TEST_F(PicturesTest, ThePictureIsTheRasterThroughThePaletteInANewFileEachTime) {
  ResetTarn();
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X) SurfaceRaster[Y][X] = uint8_t((X / 8 + Y) & 15);
  for (int K = 0; K < 16; ++K)
    SetPaletteEntry(int16_t(K), int16_t(4 * K), int16_t(63 - K), int16_t(K % 3 * 20));
  const RgbPicture Want = RasterPicture();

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
  UserDirs("");
  const std::string Line = SaveScreenshot();
  EXPECT_EQ(Line.rfind("tarn: F12: the picture is in " + Home() + "/tarn-", 0), 0u) << Line;
  EXPECT_EQ(Line.substr(Line.size() - 6), "-2.png") << Line;
  for (const std::string& Name : Taken) EXPECT_EQ(Dir.Read(Name), "mine") << Name;
}

TEST_F(PicturesTest, NeverIntoTheDataFolder) {
  // The desktop runs in its data folder, here the home folder itself, where
  // pictures go when no pictures folder is named.
  UserDirs("");
  fs::current_path(Home());
  const std::string Line = SaveScreenshot();
  fs::current_path(Dir.Path() / "data");
  EXPECT_EQ(Line, "tarn: F12: no picture written: the pictures folder " + Home() +
                      " is the data folder, which the desktop never writes into");
  EXPECT_EQ(std::distance(fs::directory_iterator(Home()), fs::directory_iterator()), 2)
      << "only Pictures/ and .config/";
}

// Real paths decide: the pictures folder inside the data folder at any depth, by a
// link of its own or through a link in the data folder, gets no picture.
TEST_F(PicturesTest, NeverIntoTheDataFolderAtAnyDepthOrThroughALink) {
  const std::string Root = Dir.Path().string();
  const struct {
    const char* Why;
    std::string Pictures;  // what user-dirs.dirs names
    std::vector<std::pair<std::string, std::string>>
        Links;            // link, target (under the scratch folder)
    std::string Refusal;  // "" : written
  } Cases[] = {
      {"beside the data folder", "$HOME/Pictures", {}, ""},
      {"the data folder itself",
       Root + "/data",
       {},
       "the pictures folder " + Root + "/data is the data folder"},
      {"a folder of the data folder",
       Root + "/data/shots",
       {},
       "the pictures folder " + Root + "/data/shots lies inside the data folder " + Root + "/data"},
      {"deep inside it",
       Root + "/data/fonts/a/b",
       {},
       "the pictures folder " + Root + "/data/fonts/a/b lies inside the data folder " + Root +
           "/data"},
      {"a link to a folder of it",
       "$HOME/Shots",
       {{"home/Shots", "data/fonts/a"}},
       "the pictures folder " + Root + "/home/Shots lies inside the data folder " + Root + "/data"},
      {"a link to it",
       "$HOME/Shots",
       {{"home/Shots", "data"}},
       "the pictures folder " + Root + "/home/Shots is the data folder"},
      {"reached by a link of the data folder",
       "$HOME/Pictures",
       {{"data/fonts/a/pics", "home/Pictures"}},
       "the pictures folder " + Root + "/home/Pictures lies inside the data folder " + Root +
           "/data through its link " + Root + "/data/fonts/a/pics"},
      {"reached by a link to a folder above it",
       "$HOME/Pictures",
       {{"data/up", "home"}},
       "the pictures folder " + Root + "/home/Pictures lies inside the data folder " + Root +
           "/data through its link " + Root + "/data/up"},
      {"a link of the data folder elsewhere",
       "$HOME/Pictures",
       {{"data/other", "home/.config"}},
       ""},
  };
  for (const auto& C : Cases) {
    fs::current_path(Dir.Path());
    fs::remove_all(Dir.Path() / "data");
    fs::remove_all(Dir.Path() / "home/Shots");
    fs::create_directories(Dir.Path() / "data/fonts/a/b");
    fs::create_directories(Dir.Path() / "data/shots");
    for (const auto& [Link, Target] : C.Links)
      fs::create_directory_symlink(Dir.Path() / Target, Dir.Path() / Link);
    for (const auto& Entry : fs::recursive_directory_iterator(Dir.Path() / "home/Pictures"))
      fs::remove(Entry.path());
    UserDirs("XDG_PICTURES_DIR=\"" + C.Pictures + "\"\n");
    fs::current_path(Dir.Path() / "data");
    const std::string Line = SaveScreenshot();
    fs::current_path(Dir.Path());
    // Every file anywhere under the scratch folder but the settings.
    int Pngs = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir.Path()))
      if (Entry.path().extension() == ".png") ++Pngs;
    if (C.Refusal.empty()) {
      EXPECT_EQ(Line.rfind("tarn: F12: the picture is in ", 0), 0u) << C.Why << ": " << Line;
      EXPECT_EQ(Pngs, 1) << C.Why;
    } else {
      EXPECT_EQ(Line, "tarn: F12: no picture written: " + C.Refusal +
                          ", which the desktop never writes into")
          << C.Why;
      EXPECT_EQ(Pngs, 0) << C.Why;
    }
  }
}

}  // namespace
