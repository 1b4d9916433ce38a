// The one command-line language of Tarn's four programs: what each answers to
// --help and --version; that a usage error is two lines, what was wrong and where
// --help is, and exits 2; that a folder or file that cannot be read exits 1; that the data
// folder is --data DIR (with the older forms the documents showed still taken); and that
// "--" ends the options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/linux/command_line.h"
#include "host/linux/help.h"
#include "support/case_name.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int Code;
  std::string Out, Err;
};

// The program in the scratch folder, without a display: a run that wrongly starts
// the desktop ends at once with its report instead of waiting.
ToolRun RunTool(const ScratchDir& Dir, const std::string& Tool,
                const std::vector<std::string>& Args) {
  std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                        std::string(TARN_BINARY_DIR) + "/" + Tool + "'";
  for (const std::string& A : Args) Command += " '" + A + "'";
  Command += " > out.txt 2> err.txt < /dev/null";
  const int Status = std::system(Command.c_str());
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Dir.Read("out.txt"), Dir.Read("err.txt")};
}

bool Built(const std::string& Tool) { return fs::exists(fs::path(TARN_BINARY_DIR) / Tool); }

class ToolOptionsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!Built(GetParam())) GTEST_SKIP() << GetParam() << " is not built";
  }
};

TEST_P(ToolOptionsTest, HelpGoesToStandardOutput) {
  ScratchDir Dir;
  for (const std::string Arg : {"--help", "-h"}) {
    const ToolRun Run = RunTool(Dir, GetParam(), {Arg});
    EXPECT_EQ(Run.Code, 0) << Arg;
    EXPECT_EQ(Run.Out.rfind("usage: " + GetParam() + " ", 0), 0u) << Run.Out;
    EXPECT_NE(Run.Out.find(GetParam() + " --help | --version"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Err, "");
  }
}

TEST_P(ToolOptionsTest, VersionIsTheProjectsOne) {
  ScratchDir Dir;
  const ToolRun Run = RunTool(Dir, GetParam(), {"--version"});
  EXPECT_EQ(Run.Code, 0);
  EXPECT_EQ(Run.Out, GetParam() + " " + TarnVersion + "\n");
  EXPECT_EQ(Run.Err, "");
}

TEST_P(ToolOptionsTest, AnUnknownOptionIsAUsageErrorThatSaysWhatWasWrong) {
  ScratchDir Dir;
  for (const std::string Arg : {"--no-such-option", "--no-such-option=1", "-q"}) {
    const ToolRun Run = RunTool(Dir, GetParam(), {Arg});
    EXPECT_EQ(Run.Code, 2) << Arg;
    EXPECT_EQ(Run.Out, "") << Arg;
    const std::string Name = Arg.substr(0, Arg.find('='));
    EXPECT_EQ(Run.Err, GetParam() + ": unknown option '" + Name + "'\nTry '" + GetParam() +
                           " --help' for more information.\n");
  }
}

// One word for one thing: "folder", "colour"; the option --colors keeps its name.
TEST_P(ToolOptionsTest, HelpSaysFolderAndColour) {
  ScratchDir Dir;
  std::string Help = RunTool(Dir, GetParam(), {"--help"}).Out;
  for (size_t At; (At = Help.find("--colors")) != std::string::npos;) Help.erase(At, 8);
  for (const std::string Word : {"director", "Director", "color", "Color"})
    EXPECT_EQ(Help.find(Word), std::string::npos) << Word << " in:\n" << Help;
}

// An error wins over --help, in every program.
TEST_P(ToolOptionsTest, AUsageErrorWinsOverHelp) {
  ScratchDir Dir;
  const ToolRun Run = RunTool(Dir, GetParam(), {"--help", "--bogus"});
  EXPECT_EQ(Run.Code, 2);
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err.rfind(GetParam() + ": unknown option '--bogus'\n", 0), 0u) << Run.Err;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolOptionsTest,
                         ::testing::Values("tarn", "tarn-check", "tarn-shot", "tarn-font"),
                         [](const auto& Info) {
                           std::string Name = Info.param;
                           if (const size_t Dash = Name.find('-'); Dash != std::string::npos)
                             Name.erase(Dash, 1);
                           return Name;
                         });

// tarn-font's help says what each command does, not only what it takes.
TEST(ToolHelpTest, TarnFontExplainsEachCommand) {
  if (!Built("tarn-font")) GTEST_SKIP() << "tarn-font is not built";
  ScratchDir Dir;
  const std::string Help = RunTool(Dir, "tarn-font", {"--help"}).Out;
  for (const std::string Command : {"dump", "build", "import", "show"}) {
    // "  dump FILE.fnt     write the sheet ...": the command at the start of an
    // indented line, words of explanation after it or on the next line.
    const size_t At = Help.find("\n  " + Command + " ");
    ASSERT_NE(At, std::string::npos) << Command << " in:\n" << Help;
    const size_t LineEnd = Help.find('\n', At + 1);
    const std::string Next = Help.substr(LineEnd + 1, Help.find('\n', LineEnd + 1) - LineEnd - 1);
    const std::string Line = Help.substr(At + 1, LineEnd - At - 1);
    EXPECT_TRUE(Line.find("   ") != std::string::npos || Next.rfind("        ", 0) == 0)
        << Command << ": " << Line;
  }
}

// ---- The shipped data of a program in its build folder ---------------------------

// A tarn copied elsewhere takes the data/ beside it only in a build folder (CMake's
// cache there too): no source tree's place is compiled in, and an installed program
// never looks there. --help says which shipped data it found.
TEST(ShippedDataTest, AProgramInABuildFolderTakesTheDataThere) {
  if (!Built("tarn")) GTEST_SKIP() << "tarn is not built";
  const struct {
    bool Cache, Data, Found;
  } Cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& C : Cases) {
    ScratchDir Dir;
    fs::create_directories(Dir.Path() / "build");
    fs::copy_file(fs::path(TARN_BINARY_DIR) / "tarn", Dir.Path() / "build/tarn");
    if (C.Cache) Dir.Write("build/CMakeCache.txt", "");
    if (C.Data) {
      fs::create_directories(Dir.Path() / "source");
      fs::copy(SourceDir() / "data", Dir.Path() / "source/data", fs::copy_options::recursive);
      fs::create_directory_symlink(Dir.Path() / "source/data", Dir.Path() / "build/data");
    }
    const std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                (Dir.Path() / "build/tarn").string() + "' --help > out.txt";
    ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
    const std::string Line =
        "The shipped data: " + fs::canonical(Dir.Path()).string() + "/source/data\n";
    EXPECT_EQ(Dir.Read("out.txt").find(Line) != std::string::npos, C.Found)
        << "cache " << C.Cache << ", data " << C.Data << ": " << Dir.Read("out.txt");
    EXPECT_EQ(Dir.Read("out.txt").find("The shipped data:") != std::string::npos, C.Found);
  }
}

// ---- Every program's command lines, their exit codes and what they say ----------

struct LineCase {
  std::string Tool;
  std::vector<std::string> Args;
  int Code;
  std::string Err;  // what standard error starts with
  bool Usage;       // "Try 'TOOL --help'..." follows the first line (usage errors only)
};

class CommandLineTableTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTableTest, ExitCodeAndMessage) {
  const LineCase& C = GetParam();
  if (!Built(C.Tool)) GTEST_SKIP() << C.Tool << " is not built";
  ScratchDir Dir;
  Dir.Write("empty.twc", "");
  const ToolRun Run = RunTool(Dir, C.Tool, C.Args);
  EXPECT_EQ(Run.Code, C.Code) << Run.Err;
  EXPECT_EQ(Run.Out, "");
  EXPECT_EQ(Run.Err.rfind(C.Err, 0), 0u) << Run.Err;
  const size_t LineEnd = Run.Err.find('\n');
  ASSERT_NE(LineEnd, std::string::npos) << Run.Err;
  const std::string After = Run.Err.substr(LineEnd + 1);
  // The line that says where to read more, never the whole help.
  if (C.Usage) EXPECT_EQ(After, "Try '" + C.Tool + " --help' for more information.\n") << Run.Err;
  else EXPECT_EQ(After, "") << Run.Err;
  // Nothing was written where the program ran.
  EXPECT_FALSE(fs::exists(Dir.Path() / "o.png"));
  EXPECT_FALSE(fs::exists(Dir.Path() / "-o.png"));
}

// A failing case shows its command line, as a shell would take it.
void PrintTo(const LineCase& C, std::ostream* Out) {
  *Out << C.Tool;
  for (const std::string& Arg : C.Args) *Out << " " << ShellWord(Arg);
}

// The program and its arguments: tarn_check_data_dot_dot for tarn-check --data . .
std::string CaseName(const ::testing::TestParamInfo<LineCase>& Info) {
  if (Info.param.Args.empty()) return CaseNameOf({Info.param.Tool, "no arguments"});
  std::vector<std::string> Words = {Info.param.Tool};
  Words.insert(Words.end(), Info.param.Args.begin(), Info.param.Args.end());
  return CaseNameOf(Words);
}

INSTANTIATE_TEST_SUITE_P(
    UsageErrors, CommandLineTableTest,
    ::testing::Values(
        // tarn
        LineCase{"tarn", {"--data"}, 2, "tarn: --data needs a folder\n", true},
        LineCase{"tarn", {"--data="}, 2, "tarn: --data needs a folder\n", true},
        LineCase{"tarn", {"--fullscreen=1"}, 2, "tarn: --fullscreen takes no value\n", true},
        LineCase{"tarn", {"mine"}, 2, "tarn: unexpected argument \"mine\"", true},
        LineCase{"tarn", {"--", "--data"}, 2, "tarn: unexpected argument \"--data\"", true},
        LineCase{"tarn",
                 {"--own-or-shipped", "--shipped"},
                 2,
                 "tarn: --shipped and --own-or-shipped exclude each other\n",
                 true},
        LineCase{
            "tarn", {"--init", "--scale", "2"}, 2, "tarn: --init takes no other option\n", true},
        // tarn-check
        LineCase{"tarn-check", {"--data"}, 2, "tarn-check: --data needs a folder\n", true},
        LineCase{"tarn-check", {"--quiet=yes"}, 2, "tarn-check: --quiet takes no value\n", true},
        LineCase{"tarn-check", {".", "."}, 2, "tarn-check: one DIR only\n", true},
        LineCase{"tarn-check",
                 {"--data", ".", "."},
                 2,
                 "tarn-check: one DIR only: --data DIR or DIR",
                 true},
        LineCase{"tarn-check",
                 {"--mend-line-ends"},
                 2,
                 "tarn-check: --mend-line-ends needs a FILE\n",
                 true},
        LineCase{"tarn-check",
                 {"--mend-line-ends", "--data", ".", "empty.twc"},
                 2,
                 "tarn-check: --data and --mend-line-ends exclude each other\n",
                 true},
        // tarn-shot
        LineCase{"tarn-shot", {}, 2, "tarn-shot: OUT.png is missing\n", true},
        LineCase{"tarn-shot", {"--data"}, 2, "tarn-shot: --data needs a folder\n", true},
        LineCase{"tarn-shot", {"--script"}, 2, "tarn-shot: --script needs a file\n", true},
        LineCase{"tarn-shot", {"a.png", "b.png"}, 2, "tarn-shot: one OUT.png only\n", true},
        LineCase{"tarn-shot",
                 {"--data", ".", "--dir", ".", "o.png"},
                 2,
                 "tarn-shot: --data and --dir are the same; give one\n",
                 true},
        // tarn-font
        LineCase{"tarn-font", {}, 2, "tarn-font: no command: dump, build, import or show\n", true},
        LineCase{"tarn-font", {"frob"}, 2, "tarn-font: unknown command \"frob\"", true},
        LineCase{"tarn-font", {"dump"}, 2, "tarn-font: dump takes FILE.fnt\n", true},
        LineCase{"tarn-font", {"build", "a"}, 2, "tarn-font: build takes SHEET FILE.fnt\n", true},
        LineCase{"tarn-font",
                 {"show", "f.fnt", "o.png"},
                 2,
                 "tarn-font: show takes FILE.fnt OUT.png TEXT [SCALE]\n",
                 true},
        LineCase{"tarn-font",
                 {"show", "f.fnt", "o.png", "x", "0"},
                 2,
                 "tarn-font: SCALE is a whole number 1..16, not \"0\"\n",
                 true},
        LineCase{"tarn-font",
                 {"show", "f.fnt", "o.png", "x", "2x"},
                 2,
                 "tarn-font: SCALE is a whole number 1..16, not \"2x\"\n",
                 true},
        LineCase{"tarn-font",
                 {"import", "f.ttf", "3", "s.sheet"},
                 2,
                 "tarn-font: SIZE is a pixel size 4..64, not \"3\"\n",
                 true}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    WhatCannotBeRead, CommandLineTableTest,
    ::testing::Values(
        LineCase{"tarn", {"--data", "nowhere"}, 1, "tarn: nowhere: cannot enter the folder", false},
        LineCase{
            "tarn", {"--data=empty.twc"}, 1, "tarn: empty.twc: cannot enter the folder", false},
        LineCase{
            "tarn-check", {"nowhere"}, 1, "tarn-check: nowhere: cannot enter the folder", false},
        LineCase{"tarn-check",
                 {"--data", "nowhere"},
                 1,
                 "tarn-check: nowhere: cannot enter the folder",
                 false},
        LineCase{"tarn-check",
                 {"--data=nowhere"},
                 1,
                 "tarn-check: nowhere: cannot enter the folder",
                 false},
        LineCase{"tarn-check",
                 {"--mend-line-ends", "missing.twc"},
                 1,
                 "tarn-check: missing.twc: No such file or directory\n",
                 false},
        LineCase{"tarn-check",
                 {"--mend-line-ends", "."},
                 1,
                 "tarn-check: .: not a plain file; nothing was changed\n",
                 false},
        LineCase{"tarn-shot",
                 {"--data", "nowhere", "o.png"},
                 1,
                 "tarn-shot: nowhere: cannot enter the folder",
                 false},
        LineCase{"tarn-shot",
                 {"--dir", "nowhere", "o.png"},
                 1,
                 "tarn-shot: nowhere: cannot enter the folder",
                 false},
        LineCase{"tarn-shot",
                 {"--script", "missing.txt", "o.png"},
                 1,
                 "tarn-shot: missing.txt: No such file or directory (the script)\n",
                 false},
        LineCase{"tarn-font",
                 {"dump", "missing.fnt"},
                 1,
                 "tarn-font: missing.fnt: No such file or directory\n",
                 false},
        LineCase{"tarn-font", {"dump", "empty.twc"}, 1, "tarn-font: empty.twc: empty", false},
        LineCase{"tarn-font",
                 {"build", "missing.sheet", "o.fnt"},
                 1,
                 "tarn-font: missing.sheet: No such file or directory\n",
                 false},
        LineCase{"tarn-font",
                 {"show", "missing.fnt", "o.png", "x", "2"},
                 1,
                 "tarn-font: missing.fnt: No such file or directory\n",
                 false}),
    CaseName);

// After "--" an argument starting with "-" is a folder or file, never an option:
// each of these would be a usage error (2) if it were taken for one.
INSTANTIATE_TEST_SUITE_P(
    OptionsEnd, CommandLineTableTest,
    ::testing::Values(
        LineCase{
            "tarn", {"--data", "-nowhere"}, 1, "tarn: -nowhere: cannot enter the folder", false},
        LineCase{"tarn-check",
                 {"--", "-nowhere"},
                 1,
                 "tarn-check: -nowhere: cannot enter the folder",
                 false},
        LineCase{"tarn-check",
                 {"--quiet", "--mend-line-ends", "--", "-missing.twc"},
                 1,
                 "tarn-check: -missing.twc: No such file or directory\n",
                 false},
        LineCase{"tarn-shot",
                 {"--data", "nowhere", "--", "-o.png"},
                 1,
                 "tarn-shot: nowhere: cannot enter the folder",
                 false},
        LineCase{"tarn-font",
                 {"dump", "--", "-missing.fnt"},
                 1,
                 "tarn-font: -missing.fnt: No such file or directory\n",
                 false}),
    CaseName);

}  // namespace
