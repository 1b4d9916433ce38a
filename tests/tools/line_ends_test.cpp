// Line ends mended: every LF that no CR comes before becomes CR LF, and nothing
// else changes; the very file is rewritten while other programs wait, and a binary
// file, a busy one or one no program can be made to wait for is left as it was.
#include "line_ends.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A long file is mended block by block: a CR LF split between two blocks stays
// CR LF, and an LF alone at the start of a block is still mended.
TEST(LineEnds, BlockByBlockGivesWhatTheWholeGives) {
  const std::string Bytes = "a\r\nb\n\nc\rd\r\r\ne\n";
  size_t Count = 0;
  const std::string Whole = WithCrLfLineEnds(Bytes, Count);
  for (size_t Block = 1; Block <= Bytes.size(); ++Block) {
    std::string Got;
    bool AfterCr = false;
    for (size_t At = 0; At < Bytes.size(); At += Block) {
      const size_t Size = std::min(Block, Bytes.size() - At);
      std::string Out(2 * Size, '\0');
      Out.resize(MendBlock(Bytes.data() + At, Size, AfterCr, Out.data()));
      Got += Out;
    }
    EXPECT_EQ(Got, Whole) << "blocks of " << Block;
  }
}

struct ToolRun {
  int Code;
  std::string Out, Err;
};

// Runs tarn-check in Dir; As goes before it (another user, for one test).
ToolRun RunCheck(const ScratchDir& Dir, const std::vector<std::string>& Args,
                 const std::string& As = "") {
  std::string Command =
      "cd '" + Dir.Path().string() + "' && " + As + "'" + TARN_BINARY_DIR + "/tarn-check'";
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

TEST(LineEnds, MendingRewritesTheVeryFileKeepingItsModeOwnerAndLinks) {
  ScratchDir Dir;
  Dir.Write("data/info.twc", Typed);
  fs::permissions(Dir.Path() / "data/info.twc", fs::perms(0640));
  // Another user's file, where the runner may mend it (root): it stays theirs.
  const bool Root = ::geteuid() == 0;
  if (Root) {
    ASSERT_EQ(::chown((Dir.Path() / "data/info.twc").c_str(), 65534, 65534), 0);
  }
  // A second name for the file shares the mended bytes: it is the same file.
  fs::create_hard_link(Dir.Path() / "data/info.twc", Dir.Path() / "other.twc");
  const struct stat Old = StatOf(Dir.Path() / "data/info.twc");

  const ToolRun Run = RunCheck(Dir, {"--mend-line-ends", "data/info.twc"});
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "data/info.twc: 4 line ends with LF alone made CR LF\n");
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Dir.Read("data/info.twc"), Mended);
  EXPECT_EQ(Dir.Read("other.twc"), Mended);
  const struct stat New = StatOf(Dir.Path() / "data/info.twc");
  EXPECT_EQ(New.st_ino, Old.st_ino);
  EXPECT_EQ(New.st_nlink, 2u);
  EXPECT_EQ(New.st_mode & 07777, 0640u);
  EXPECT_EQ(New.st_uid, Old.st_uid);
  EXPECT_EQ(New.st_gid, Old.st_gid);
  EXPECT_EQ(Names(Dir.Path() / "data"), std::vector<std::string>{"info.twc"});

  // Mended already: left as it was.
  const ToolRun Again = RunCheck(Dir, {"--mend-line-ends", "data/info.twc"});
  EXPECT_EQ(Again.Code, 0) << Again.Err;
  EXPECT_EQ(Again.Out, "data/info.twc: no line ends with LF alone; left as it was\n");
  EXPECT_EQ(Dir.Read("data/info.twc"), Mended);
}

// A font begins with a NUL byte, as binary files hold them: mending its LF bytes
// would spoil it, so it is named and left byte for byte as it was (exit code 3),
// and the text files beside it are mended all the same; a file that fails makes it 1.
TEST(LineEnds, AFileHoldingANulByteIsLeftAsItWas) {
  std::ifstream In(SourceDir() / "data/fonts/fixed.fnt", std::ios::binary);
  const std::string Font{std::istreambuf_iterator<char>(In), {}};
  ASSERT_EQ(Font.size(), 3522u);
  ASSERT_NE(Font.find('\n'), std::string::npos);
  const std::string Nul("a\nb\0c\n", 6);
  const struct {
    std::vector<std::string> Files;
    int Code;
    std::string Err;
  } Cases[] = {
      {{"fixed.fnt", "a.twc"},
       3,
       "tarn-check: fixed.fnt: holds a NUL byte (byte 0), so it is no text file: a font, or "
       "another binary file; left as it was\n"},
      {{"a.twc", "nul.twc"},
       3,
       "tarn-check: nul.twc: holds a NUL byte (byte 3), so it is no text file: a font, or "
       "another binary file; left as it was\n"},
      {{"fixed.fnt", "missing.twc", "a.twc"},
       1,
       "tarn-check: fixed.fnt: holds a NUL byte (byte 0), so it is no text file: a font, or "
       "another binary file; left as it was\n"
       "tarn-check: missing.twc: No such file or directory\n"},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    Dir.Write("fixed.fnt", Font);
    Dir.Write("nul.twc", Nul);
    Dir.Write("a.twc", "a\n");
    std::vector<std::string> Args = {"--quiet", "--mend-line-ends"};
    Args.insert(Args.end(), C.Files.begin(), C.Files.end());
    const ToolRun Run = RunCheck(Dir, Args);
    EXPECT_EQ(Run.Code, C.Code) << C.Files[0];
    EXPECT_EQ(Run.Err, C.Err);
    EXPECT_EQ(Dir.Read("fixed.fnt"), Font);
    EXPECT_EQ(Dir.Read("nul.twc"), Nul);
    EXPECT_EQ(Dir.Read("a.twc"), "a\r\n");
  }
}

// A program that has the file open may write it at any moment: nothing is changed.
TEST(LineEnds, AFileOpenInAnotherProgramIsLeftAsItWas) {
  for (const int Mode : {O_WRONLY | O_APPEND, O_RDONLY}) {
    ScratchDir Dir;
    Dir.Write("info.twc", Typed);
    const int Fd = ::open((Dir.Path() / "info.twc").c_str(), Mode | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    const ToolRun Run = RunCheck(Dir, {"--mend-line-ends", "info.twc"});
    ::close(Fd);
    EXPECT_EQ(Run.Code, 1) << Mode;
    EXPECT_EQ(Run.Err,
              "tarn-check: info.twc: is open in another program (one writing or reading it); "
              "nothing was changed: try again once it is closed\n");
    EXPECT_EQ(Dir.Read("info.twc"), Typed);
    EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"err.txt", "info.twc", "out.txt"}));
  }
}

// Only a file's owner may make its writers wait; another user's file, in a folder
// the runner may write, is not mended by them, and stays its owner's.
TEST(LineEnds, AnotherUsersFileIsLeftAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the mend as another user";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv (util-linux)";
  ScratchDir Dir;
  Dir.Write("info.twc", Typed);
  fs::permissions(Dir.Path(), fs::perms(0777));
  fs::permissions(Dir.Path() / "info.twc", fs::perms(0666));
  const ToolRun Run = RunCheck(Dir, {"--mend-line-ends", "info.twc"},
                               "setpriv --reuid=65534 "
                               "--regid=65534 --clear-groups ");
  EXPECT_EQ(Run.Code, 3);
  EXPECT_EQ(Run.Err,
            "tarn-check: info.twc: is another user's file (uid 0), and only its owner can make "
            "other programs wait while it is mended, so a line written meanwhile could be "
            "lost; left as it was\n");
  EXPECT_EQ(Dir.Read("info.twc"), Typed);
  EXPECT_EQ(StatOf(Dir.Path() / "info.twc").st_uid, 0u);
  EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"err.txt", "info.twc", "out.txt"}));
}

// No room for the mended file (here a limit on the size of a file the run may
// write, as a full disk gives): the file keeps its bytes and nothing is left beside.
TEST(LineEnds, NoRoomToGrowLeavesTheFileAsItWas) {
  ScratchDir Dir;
  std::string Lines;
  while (Lines.size() < 4096) Lines += "1234567\n";
  ASSERT_EQ(Lines.size(), 4096u);
  Dir.Write("info.twc", Lines);
  // 8 blocks of 512 bytes: the copy of its bytes fits, the longer mended file does not.
  const ToolRun Run =
      RunCheck(Dir, {"--mend-line-ends", "info.twc"}, "ulimit -f 8; trap '' XFSZ; ");
  EXPECT_EQ(Run.Code, 1);
  EXPECT_EQ(Run.Err, "tarn-check: info.twc: File too large; nothing was changed\n");
  EXPECT_EQ(Dir.Read("info.twc"), Lines);
  EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"err.txt", "info.twc", "out.txt"}));
}

// A script appending a line at a time (opening, writing, closing, as ">>" does),
// or a program holding the file open and writing line after line, while the mend
// runs again and again: every line is in the file at the end, once and in order.
enum class Writer { AppendingEachLine, HoldingItOpen };

TEST(LineEnds, AWriterLosesNoLineWhileTheMendRunsAgainAndAgain) {
  constexpr int Lines = 3000;
  for (const Writer Style : {Writer::AppendingEachLine, Writer::HoldingItOpen}) {
    SCOPED_TRACE(Style == Writer::AppendingEachLine ? "appending each line" : "holding it open");
    ScratchDir Dir;
    Dir.Write("info.twc", "first\n");
    const std::string File = (Dir.Path() / "info.twc").string();
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      int Fd = -1;
      for (int I = 0; I < Lines; ++I) {
        if (Fd < 0) Fd = ::open(File.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (Fd < 0) ::_exit(2);
        const std::string Line = "line " + std::to_string(I) + "\n";
        if (::write(Fd, Line.data(), Line.size()) != ssize_t(Line.size())) ::_exit(3);
        if (Style == Writer::AppendingEachLine) {
          ::close(Fd);
          Fd = -1;
        }
        ::usleep(100);
      }
      ::_exit(0);
    }
    // The writer is ended however the test ends.
    struct Reaper {
      pid_t Pid;
      int Status = -1;
      bool Reaped = false;
      ~Reaper() {
        if (!Reaped) ::kill(Pid, SIGKILL), ::waitpid(Pid, nullptr, 0);
      }
    } Writing{Child};

    const std::string Tool = std::string(TARN_BINARY_DIR) + "/tarn-check";
    const std::string Log = (Dir.Path() / "log.txt").string();
    int Runs[4] = {};
    auto Mend = [&]() {
      posix_spawn_file_actions_t Files;
      posix_spawn_file_actions_init(&Files);
      posix_spawn_file_actions_addopen(&Files, 1, Log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
      posix_spawn_file_actions_adddup2(&Files, 1, 2);
      char* const Argv[] = {const_cast<char*>(Tool.c_str()), const_cast<char*>("--mend-line-ends"),
                            const_cast<char*>(File.c_str()), nullptr};
      pid_t Pid = -1;
      const int Spawned = posix_spawn(&Pid, Tool.c_str(), &Files, nullptr, Argv, environ);
      posix_spawn_file_actions_destroy(&Files);
      int Status = 0;
      if (Spawned != 0 || ::waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status)) return -1;
      return WEXITSTATUS(Status);
    };
    while (::waitpid(Child, &Writing.Status, WNOHANG) == 0) {
      const int Code = Mend();
      ASSERT_TRUE(Code == 0 || Code == 1) << Code << ": " << Dir.Read("log.txt");
      ++Runs[Code];
    }
    Writing.Reaped = true;
    ASSERT_TRUE(WIFEXITED(Writing.Status) && WEXITSTATUS(Writing.Status) == 0);
    ASSERT_EQ(Mend(), 0) << Dir.Read("log.txt");

    std::string Want = "first\r\n";
    for (int I = 0; I < Lines; ++I) Want += "line " + std::to_string(I) + "\r\n";
    const std::string Got = Dir.Read("info.twc");
    EXPECT_EQ(Got.size(), Want.size());
    EXPECT_TRUE(Got == Want) << "the file ends: "
                             << Got.substr(Got.size() - std::min<size_t>(200, Got.size()));
    // The mend did run while the lines were written: mending them, or refusing a
    // file held open.
    const std::string Said = Dir.Read("log.txt");
    if (Style == Writer::AppendingEachLine) EXPECT_GT(Runs[0], 0) << Said;
    else EXPECT_NE(Said.find("is open in another program"), std::string::npos) << Said;
    EXPECT_GE(Runs[0] + Runs[1], 10);
    EXPECT_EQ(Names(Dir.Path()), (std::vector<std::string>{"info.twc", "log.txt"}));
  }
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
                            "LF line ends, or mend them with: " +
                            std::string(TARN_BINARY_DIR) +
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
