// OpenBytesIfThere opens what OpenBytes opens; a file that is not there gives false
// with nothing made, opened or reported, and every other failure stops as
// OpenBytes stops.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

class OpenBytesIfThereTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTarn(); }
  // Tests may end with a number still open, as the first one does with number 4, so everything is
  // closed here.
  void TearDown() override { CloseAllFiles(); }
};

TEST_F(OpenBytesIfThereTest, AFileThatIsThereOpensForByteAccess) {
  ScratchDir Dir;
  Dir.Write("fonts/a.fnt", "\x01\x02\x03");
  bool Opened = false;
  // RunToStop gives no value when the body returns normally, which tells a plain false result from
  // a fatal stop.
  EXPECT_EQ(RunToStop([&] { Opened = OpenBytesIfThere("fonts\\a.fnt", 4); }), std::nullopt);
  ASSERT_TRUE(Opened);
  EXPECT_TRUE(FileIsOpen(4));
  EXPECT_EQ(FileLength(4), 3);
  // Filled with 9s so that the 0 expected in the last byte must have been written by the read.
  uint8_t B[4] = {9, 9, 9, 9};
  ReadBytes(4, 4, B);
  EXPECT_EQ(B[0], 1);
  EXPECT_EQ(B[2], 3);
  EXPECT_EQ(B[3], 0) << "past the end reads as 0";
}

TEST_F(OpenBytesIfThereTest, AMissingFileGivesFalseAndLeavesNoTrace) {
  ScratchDir Dir;
  fs::create_directory(Dir.Path() / "fonts");
  // The link exists but its target does not. That counts as a missing file, and opening it must
  // not create the target either.
  fs::create_symlink("gone.fnt", Dir.Path() / "fonts/dangling.fnt");
  for (const char* Name : {"fonts\\missing.fnt", "fonts\\dangling.fnt"}) {
    // Starts as true, so the false checked below can only come from the call.
    bool Opened = true;
    EXPECT_EQ(RunToStop([&] { Opened = OpenBytesIfThere(Name, 1); }), std::nullopt) << Name;
    EXPECT_FALSE(Opened) << Name;
    EXPECT_EQ(HeadlessConsoleText, "") << Name << ": nothing reported";
  }
  EXPECT_FALSE(fs::exists(Dir.Path() / "fonts/missing.fnt"));
  EXPECT_FALSE(fs::exists(Dir.Path() / "fonts/gone.fnt"));
  EXPECT_FALSE(FileIsOpen(1));
}

TEST_F(OpenBytesIfThereTest, EveryOtherFailureStops) {
  ScratchDir Dir;
  Dir.Write("fonts/a.fnt", "x");
  Dir.Write("in-use.fnt", "x");
  fs::create_directory(Dir.Path() / "adir");
  // A missing file in a folder that exists gives false, but a missing folder stops the run. The
  // last case needs number 7 to be in use already, which the loop arranges.
  const struct {
    const char* Name;
    int16_t Number;
    const char* Message;
  } Cases[] = {
      {"nodir\\a.fnt", 1, "Path not found"},          {"adir", 1, "Path/File access error"},
      {"fonts\\a+b.fnt", 1, "Bad file name"},         {"", 1, "Bad file name or number"},
      {"fonts\\a.fnt", 0, "Bad file name or number"}, {"fonts\\a.fnt", 7, "File already open"},
  };
  for (const auto& C : Cases) {
    HeadlessConsoleText.clear();
    if (!FileIsOpen(7)) OpenBytes("in-use.fnt", 7);  // each stop closes every file
    EXPECT_TRUE(RunToStop([&] { OpenBytesIfThere(C.Name, C.Number); })) << C.Name;
    EXPECT_EQ(LastFatalMessage(), C.Message) << C.Name;
  }
  EXPECT_FALSE(fs::exists(Dir.Path() / "nodir"));
}

}  // namespace
