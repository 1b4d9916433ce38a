// Line ends mended: every LF that no CR comes before becomes CR LF, and nothing
// else changes, the file replaced whole by a new one beside it.
#include "line_ends.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

TEST(LineEnds, OnlyAnLfAloneBecomesCrLf) {
  const struct {
    std::string Bytes, Want;
    size_t Mended;
  } Cases[] = {
      {"a\nb\n", "a\r\nb\r\n", 2},
      {"a\r\nb\r\n", "a\r\nb\r\n", 0},
      // A CR alone is a line break inside a quoted text, and stays one.
      {"\"one\rtwo\"\r\n", "\"one\rtwo\"\r\n", 0},
      {"\n", "\r\n", 1},
      {"\n\n", "\r\n\r\n", 2},
      {"\r\n\n", "\r\n\r\n", 1},
      {"\r\r\n", "\r\r\n", 0},
      {"\n\r", "\r\n\r", 1},
      {"x\n\r\n\ry\n", "x\r\n\r\n\ry\r\n", 2},
      {"", "", 0},
      {std::string("a\0\nb\x1a\n", 6), std::string("a\0\r\nb\x1a\r\n", 8), 2},
  };
  for (const auto& C : Cases) {
    size_t Mended = 99;
    EXPECT_EQ(WithCrLfLineEnds(C.Bytes, Mended), C.Want) << ::testing::PrintToString(C.Bytes);
    EXPECT_EQ(Mended, C.Mended) << ::testing::PrintToString(C.Bytes);
  }
}

struct ToolRun {
  int Code;
  std::string Out, Err;
};

ToolRun RunCheck(const ScratchDir& Dir, const std::vector<std::string>& Args) {
  std::string Command = "cd '" + Dir.Path().string() + "' && '" + TARN_BINARY_DIR + "/tarn-check'";
  for (const std::string& A : Args) Command += " '" + A + "'";
  Command += " > out.txt 2> err.txt < /dev/null";
  const int Status = std::system(Command.c_str());
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Dir.Read("out.txt"), Dir.Read("err.txt")};
}

struct stat StatOf(const fs::path& Path) {
  struct stat St {};
  EXPECT_EQ(::stat(Path.c_str(), &St), 0) << Path;
  return St;
}

// The names in a folder, to see that no scratch file was left beside the mended one.
std::vector<std::string> Names(const fs::path& Folder) {
  std::vector<std::string> Out;
  for (const auto& E : fs::directory_iterator(Folder)) Out.push_back(E.path().filename());
  std::sort(Out.begin(), Out.end());
  return Out;
}

// A content file typed in an editor that ends lines with LF, with a line already
// CR LF and a line break inside its text (a CR alone).
const std::string Typed = "Text\n\"Hello\rworld\"\r\n4\n3\r\n0\nmssans\n";
const std::string Mended = "Text\r\n\"Hello\rworld\"\r\n4\r\n3\r\n0\r\nmssans\r\n";

TEST(LineEnds, MendingWritesANewFileWithTheOldModeAndRenamesItOver) {
  ScratchDir Dir;
  Dir.Write("data/info.twc", Typed);
  fs::permissions(Dir.Path() / "data/info.twc", fs::perms(0640));
  // A second name for the old file keeps the old bytes: the mended file is a new one.
  fs::create_hard_link(Dir.Path() / "data/info.twc", Dir.Path() / "old.twc");
  const ino_t OldInode = StatOf(Dir.Path() / "data/info.twc").st_ino;

  const ToolRun Run = RunCheck(Dir, {"--mend-line-ends", "data/info.twc"});
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "data/info.twc: 4 line ends with LF alone made CR LF\n");
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Dir.Read("data/info.twc"), Mended);
  EXPECT_EQ(Dir.Read("old.twc"), Typed);
  const struct stat New = StatOf(Dir.Path() / "data/info.twc");
  EXPECT_NE(New.st_ino, OldInode);
  EXPECT_EQ(New.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(Dir.Path() / "data"), std::vector<std::string>{"info.twc"});

  // Mended already: left as it was, the very file.
  const ToolRun Again = RunCheck(Dir, {"--mend-line-ends", "data/info.twc"});
  EXPECT_EQ(Again.Code, 0) << Again.Err;
  EXPECT_EQ(Again.Out, "data/info.twc: no line ends with LF alone; left as it was\n");
  EXPECT_EQ(StatOf(Dir.Path() / "data/info.twc").st_ino, New.st_ino);
}

// The desktop then reads the file field by field: tarn-check finds nothing wrong.
TEST(LineEnds, TheWarningShowsTheMendAndTheMendedFolderChecksClean) {
  ScratchDir Dir;
  fs::copy(SourceDir() / "data", Dir.Path() / "my desk", fs::copy_options::recursive);
  Dir.Write("my desk/app2.twc", "Text\n\"$c4mended\"\n4\n3\n0\nfixed\n");
  const ToolRun Before = RunCheck(Dir, {"--quiet", "my desk"});
  // The command as the person typed it: here the program's whole path.
  EXPECT_NE(Before.Out.find("my desk/app2.twc:1:5: warning: LF-only line ends: only CR LF (or CR) "
                            "separates fields, so the lines run together; save the file with CR "
                            "LF line ends, or mend them with: " + std::string(TARN_BINARY_DIR) +
                            "/tarn-check --mend-line-ends 'my desk/app2.twc'\n"),
            std::string::npos)
      << Before.Out;
  // The mend exactly as the warning gives it.
  const ToolRun Mend = RunCheck(Dir, {"--mend-line-ends", "my desk/app2.twc"});
  EXPECT_EQ(Mend.Code, 0) << Mend.Err;
  const ToolRun After = RunCheck(Dir, {"--quiet", "--data", "my desk"});
  EXPECT_EQ(After.Code, 0) << After.Out;
  EXPECT_EQ(After.Out, "");
}

TEST(LineEnds, ALinkKeepsLeadingToTheMendedFile) {
  ScratchDir Dir;
  Dir.Write("real/info.twc", Typed);
  fs::create_directory(Dir.Path() / "data");
  fs::create_symlink("../real/info.twc", Dir.Path() / "data/info.twc");
  const ToolRun Run = RunCheck(Dir, {"--mend-line-ends", "data/info.twc"});
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_TRUE(fs::is_symlink(Dir.Path() / "data/info.twc"));
  EXPECT_EQ(Dir.Read("real/info.twc"), Mended);
  EXPECT_EQ(Names(Dir.Path() / "real"), std::vector<std::string>{"info.twc"});
}

// Every file named is mended that can be; one that cannot makes the exit code 1.
TEST(LineEnds, EachFileInTurnAndWhatCannotBeMendedSaysWhy) {
  ScratchDir Dir;
  Dir.Write("a.twc", "a\n");
  Dir.Write("b.twc", "b\n");
  fs::create_directory(Dir.Path() / "folder");
  const ToolRun Run =
      RunCheck(Dir, {"--quiet", "--mend-line-ends", "a.twc", "missing.twc", "folder", "b.twc"});
  EXPECT_EQ(Run.Code, 1);
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err,
            "tarn-check: missing.twc: No such file or directory\n"
            "tarn-check: folder: not a plain file; nothing was changed\n");
  EXPECT_EQ(Dir.Read("a.twc"), "a\r\n");
  EXPECT_EQ(Dir.Read("b.twc"), "b\r\n");
}

// A folder the person may not write into: nothing changes, and nothing is left.
TEST(LineEnds, AFolderThatCannotBeWrittenLeavesTheFileAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ScratchDir Dir;
  Dir.Write("ro/info.twc", Typed);
  fs::permissions(Dir.Path() / "ro", fs::perms(0555));
  const ToolRun Run = RunCheck(Dir, {"--mend-line-ends", "ro/info.twc"});
  fs::permissions(Dir.Path() / "ro", fs::perms(0755));
  EXPECT_EQ(Run.Code, 1);
  EXPECT_NE(Run.Err.find("tarn-check: ro/info.twc: cannot write beside it: Permission denied"),
            std::string::npos)
      << Run.Err;
  EXPECT_EQ(Dir.Read("ro/info.twc"), Typed);
  EXPECT_EQ(Names(Dir.Path() / "ro"), std::vector<std::string>{"info.twc"});
}

}  // namespace
