// OpenExistingBytes opens what OpenBytes would open, but a name that would need
// creating, or any opening that would fail, gives false with nothing made, opened
// or reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

class OpenExisting : public ::testing::Test {
 protected:
  void SetUp() override { ResetTarn(); }
  void TearDown() override { CloseAllFiles(); }
};

TEST_F(OpenExisting, AFileThatIsThereOpensForByteAccess) {
  ScratchDir Dir;
  Dir.Write("fonts/a.fnt", "\x01\x02\x03");
  bool Opened = false;
  EXPECT_EQ(RunToStop([&] { Opened = OpenExistingBytes("fonts\\a.fnt", 4); }), std::nullopt);
  ASSERT_TRUE(Opened);
  EXPECT_TRUE(FileIsOpen(4));
  EXPECT_EQ(FileLength(4), 3);
  uint8_t B[4] = {9, 9, 9, 9};
  ReadBytes(4, 4, B);
  EXPECT_EQ(B[0], 1);
  EXPECT_EQ(B[2], 3);
  EXPECT_EQ(B[3], 0) << "past the end reads as 0";
}

TEST_F(OpenExisting, AnythingElseGivesFalseAndLeavesNoTrace) {
  ScratchDir Dir;
  Dir.Write("fonts/a.fnt", "x");
  Dir.Write("in-use.fnt", "x");
  fs::create_directory(Dir.Path() / "adir");
  OpenBytes("in-use.fnt", 7);
  const struct {
    const char* Name;
    int16_t Number;
  } Cases[] = {
      {"fonts\\missing.fnt", 1},  // would be created
      {"nodir\\a.fnt", 1},        // its directory is missing
      {"adir", 1},                // a directory
      {"fonts\\a+b.fnt", 1},      // a name the file layer refuses
      {"", 1},
      {"fonts\\a.fnt", 0},        // no such number
      {"fonts\\a.fnt", 7},        // a number in use
  };
  for (const auto& C : Cases) {
    bool Opened = true;
    EXPECT_EQ(RunToStop([&] { Opened = OpenExistingBytes(C.Name, C.Number); }), std::nullopt)
        << C.Name;
    EXPECT_FALSE(Opened) << C.Name;
    EXPECT_EQ(HeadlessConsoleText, "") << C.Name << ": nothing reported";
  }
  EXPECT_FALSE(fs::exists(Dir.Path() / "fonts/missing.fnt"));
  EXPECT_FALSE(fs::exists(Dir.Path() / "nodir"));
  EXPECT_FALSE(FileIsOpen(1));
  EXPECT_TRUE(FileIsOpen(7));
}

}  // namespace
