#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/held_reads.h"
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
  } Cases[] = {
      {"Text", true}, {"  Text  ", true}, {"text", false}, {"TEXT", false}, {"Picture", false}};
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
  EXPECT_TRUE(RunPastGrace([] { Pass(101, 151, true); }));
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

// The report as the console shows it, nothing after it: CR LF, the line, CR LF.
::testing::AssertionResult EndsWithReport(const std::string& Message) {
  const std::string& Out = HeadlessConsoleText;
  const std::string Head = "\r\n" + Message + " in module TARN040  at address ";
  const size_t At = Out.rfind(Head);
  if (At == std::string::npos || Out.size() != At + Head.size() + 11 ||
      Out.find(" in module ") != At + 2 + Message.size() || Out[At + Head.size() + 4] != ':' ||
      !Out.ends_with("\r\n"))
    return ::testing::AssertionFailure() << "console: " << ::testing::PrintToString(Out);
  return ::testing::AssertionSuccess();
}

// A broken file is taken for one being saved for half a second: the passes draw
// nothing from it and go on; then the desktop stops with the usual report.
TEST_F(ContentTest, FailuresStopOnceTheyHaveLastedHalfASecond) {
  const struct {
    const char* Name;
    const char* Info;
    const char* App2;
    const char* Message;
  } Cases[] = {
      {"empty file", "", nullptr, "Input past end of file"},
      {"only the kind", "Text\r\n", nullptr, "Input past end of file"},
      {"no font name", nullptr, "Text\r\n\"A\"\r\n0\r\n0\r\n1\r\n", "Input past end of file"},
      {"offset out of range", nullptr, "Text\r\n\"A\"\r\n32768\r\n0\r\n1\r\nmssans\r\n",
       "Overflow"},
      {"sum out of range", nullptr, "Text\r\n\"A\"\r\n32700\r\n0\r\n1\r\nmssans\r\n", "Overflow"},
  };
  for (auto C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    if (C.Info) Dir.Write("info.twc", C.Info);
    if (C.App2) Dir.Write("app2.twc", C.App2);
    ASSERT_FALSE(RunToStop(StartUp));
    for (int64_t At : {0, 16, 250, 499}) {
      HeadlessClock = At;
      ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); })) << At << ": " << LastFatalMessage();
    }
    EXPECT_TRUE(FailureHeld());
    // Nothing is drawn from a broken app2.twc; a broken info.twc leaves it alone.
    EXPECT_EQ(SurfaceRaster[170][102], C.App2 ? 15 : 1);
    HeadlessClock = 500;
    auto Code = RunToStop([] { Pass(600, 400, false); });
    ASSERT_TRUE(Code);
    EXPECT_EQ(*Code, 0);
    EXPECT_TRUE(EndsWithReport(C.Message));
  }
}

// Saves as editors make them: the file cut short, missing for a moment, half
// written. Each pass in between draws nothing from it; the next whole read draws.
TEST_F(ContentTest, AFileCaughtInTheMiddleOfASaveIsReadAgainOnTheNextPass) {
  Start();
  const std::string Saved = ContentFile("A", 40, 30, 4, "mssans");
  const struct {
    const char* Name;
    std::function<void()> Break;
    uint8_t App2Pixel;  // window 2's text, drawn unless its own file is broken
  } Moments[] = {
      {"truncated", [&] { Dir.Write("app2.twc", ""); }, 15},
      {"moved aside", [&] { std::filesystem::remove(Dir.Path() / "app2.twc"); }, 15},
      {"half written", [&] { Dir.Write("app2.twc", Saved.substr(0, Saved.size() / 2)); }, 15},
      {"window 1's file missing", [&] { std::filesystem::remove(Dir.Path() / "info.twc"); }, 4},
  };
  for (const auto& M : Moments) {
    SCOPED_TRACE(M.Name);
    M.Break();
    std::memset(&SurfaceRaster[200][142], 15, 8);
    HeadlessClock += 16;
    ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); })) << LastFatalMessage();
    EXPECT_EQ(SurfaceRaster[200][142], M.App2Pixel);
    WriteDesktopData(Dir);
    Dir.Write("app2.twc", Saved);
    HeadlessClock += 16;
    ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); })) << LastFatalMessage();
    EXPECT_EQ(SurfaceRaster[200][142], 4);
    EXPECT_FALSE(FailureHeld());
  }
  // Broken again long after: the half second counts from this failure.
  HeadlessClock += 10000;
  Dir.Write("app2.twc", "");
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  HeadlessClock += 499;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  EXPECT_EQ(HeadlessConsoleText.find("Input past end"), std::string::npos);
}

// A failure belongs to the file a pass reads. When the content file comes to name
// another font, the old font's failure is forgotten: no retries are kept going for a
// file nobody reads, and a later fault in it gets its whole grace again.
TEST_F(ContentTest, AFailureIsForgottenOnceItsFileIsNoLongerRead) {
  const std::string Fixed = TinyFont(8, {0x8000});
  Dir.Write("fonts/fixed.fnt", Fixed);
  Dir.Write("app2.twc", ContentFile("A", 0, 0, 1, "fixed"));
  Start();
  Dir.Write("fonts/fixed.fnt", Fixed.substr(0, 100));
  HeadlessClock = 100;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  ASSERT_TRUE(FailureHeld());
  Dir.Write("app2.twc", ContentFile("A", 0, 0, 1, "mssans"));
  HeadlessClock = 150;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  Dir.Write("fonts/fixed.fnt", Fixed);
  HeadlessClock = 166;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  EXPECT_FALSE(FailureHeld());
  // Named again and cut again long after: its grace counts from the new failure.
  Dir.Write("app2.twc", ContentFile("A", 0, 0, 1, "fixed"));
  Dir.Write("fonts/fixed.fnt", Fixed.substr(0, 100));
  HeadlessClock = 10000;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); })) << LastFatalMessage();
  HeadlessClock = 10499;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); })) << LastFatalMessage();
  HeadlessClock = 10500;
  auto Code = RunToStop([] { Pass(600, 400, false); });
  ASSERT_TRUE(Code);
  EXPECT_TRUE(EndsWithReport("Bad record number"));
}

// A socket in a content file's place is no data file: it stops at once, as a pipe
// or a device does, and is not taken for a file being saved.
TEST_F(ContentTest, ASocketAsAContentFileStopsAtOnce) {
  Start();
  std::filesystem::remove(Dir.Path() / "info.twc");
  const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Socket, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::strcpy(Address.sun_path, "info.twc");
  ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
  auto Code = RunToStop([] { Pass(600, 400, false); });
  close(Socket);
  ASSERT_TRUE(Code);
  EXPECT_TRUE(EndsWithReport("Path/File access error"));
}

// Holes in a sparse file read as NULs, which a field drops: a huge file that is all
// hole costs a pass next to nothing, and the field after a hole reads as it stands.
TEST_F(ContentTest, TheHolesOfASparseContentFileAreSkippedUnread) {
  Start();
  const int64_t Gigabyte = int64_t(1) << 30;
  {
    const int Fd = open("info.twc", O_WRONLY | O_TRUNC);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(ftruncate(Fd, Gigabyte), 0);
    close(Fd);
  }
  {
    const std::string Head = "Text\r\n\"A\"\r\n0\r\n0\r\n4\r\n";
    const int Fd = open("app2.twc", O_WRONLY | O_TRUNC);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(pwrite(Fd, Head.data(), Head.size(), 0), ssize_t(Head.size()));
    // The font name's field: "mss" and, a gigabyte of hole later, "ans".
    ASSERT_EQ(pwrite(Fd, "mss", 3, off_t(Head.size())), 3);
    ASSERT_EQ(pwrite(Fd, "ans\r\n", 5, off_t(Gigabyte)), 5);
    close(Fd);
  }
  const uint64_t Before = FileHostCalls;
  HeadlessClock = 16;
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); })) << LastFatalMessage();
  EXPECT_FALSE(FailureHeld());
  EXPECT_EQ(SurfaceRaster[170][102], 4);  // "A" in the font named across the hole
  // Each file opened, looked at and closed; info.twc read once and its hole passed
  // over; app2.twc read on both sides of its hole; the font opened and read.
  EXPECT_LT(FileHostCalls - Before, 20u);
}

TEST_F(ContentTest, ADeletedInfoFileStopsEvenWhileWindowTwoIsActive) {
  Start();
  std::filesystem::remove(Dir.Path() / "info.twc");
  ASSERT_FALSE(RunToStop([] { Pass(600, 400, false); }));
  HeadlessClock += 500;
  auto Code = RunToStop([] { Pass(600, 400, false); });
  ASSERT_TRUE(Code);
  EXPECT_TRUE(EndsWithReport("File not found"));
}

// Only a plain file is a content file: a pipe would hold the desktop in open() for
// ever, a device would feed it without end. These stop at once.
TEST_F(ContentTest, AContentFileThatIsNoPlainFileStopsAtOnce) {
  const struct {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
  } Cases[] = {
      {"named pipe", [](const auto& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }},
      {"link to /dev/zero", [](const auto& P) { std::filesystem::create_symlink("/dev/zero", P); }},
      {"link to /dev/null", [](const auto& P) { std::filesystem::create_symlink("/dev/null", P); }},
      {"directory", [](const auto& P) { std::filesystem::create_directory(P); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    ASSERT_FALSE(RunToStop(StartUp));
    std::filesystem::remove(Dir.Path() / "app2.twc");
    C.Make(Dir.Path() / "app2.twc");
    auto Code = RunToStop([] { Pass(600, 400, false); });
    ASSERT_TRUE(Code);
    EXPECT_TRUE(EndsWithReport("Path/File access error"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Dir.Path() / "app2.twc")));
    std::filesystem::remove_all(Dir.Path() / "app2.twc");  // before the next SetUp writes it
  }
}

}  // namespace
