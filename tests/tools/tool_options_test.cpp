// What every tool answers to --help and --version, and to an option it does not know.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "host/linux/command_line.h"
#include "support/tarn_test.h"

namespace {

struct ToolRun {
  int Code;
  std::string Out, Err;
};

ToolRun RunTool(const ScratchDir& Dir, const std::string& Tool, const std::string& Arg) {
  const std::string Command = "'" + std::string(TARN_BINARY_DIR) + "/" + Tool + "' '" + Arg +
                              "' > out.txt 2> err.txt < /dev/null";
  const int Status = std::system(Command.c_str());
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Dir.Read("out.txt"), Dir.Read("err.txt")};
}

class ToolOptionsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ToolOptionsTest, HelpGoesToStandardOutput) {
  ScratchDir Dir;
  for (const std::string Arg : {"--help", "-h"}) {
    const ToolRun Run = RunTool(Dir, GetParam(), Arg);
    EXPECT_EQ(Run.Code, 0) << Arg;
    EXPECT_EQ(Run.Out.rfind("usage: " + GetParam() + " ", 0), 0u) << Run.Out;
    EXPECT_NE(Run.Out.find(GetParam() + " --help | --version"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Err, "");
  }
}

TEST_P(ToolOptionsTest, VersionIsTheProjectsOne) {
  ScratchDir Dir;
  const ToolRun Run = RunTool(Dir, GetParam(), "--version");
  EXPECT_EQ(Run.Code, 0);
  EXPECT_EQ(Run.Out, GetParam() + " " + TarnVersion + "\n");
  EXPECT_EQ(Run.Err, "");
}

TEST_P(ToolOptionsTest, AnUnknownOptionIsAUsageError) {
  ScratchDir Dir;
  const ToolRun Run = RunTool(Dir, GetParam(), "--no-such-option");
  EXPECT_EQ(Run.Code, 2);
  EXPECT_EQ(Run.Out, "");
  EXPECT_NE(Run.Err.find("usage: " + GetParam()), std::string::npos) << Run.Err;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolOptionsTest,
                         ::testing::Values("tarn-check", "tarn-shot", "tarn-font"),
                         [](const auto& Info) {
                           std::string Name = Info.param;
                           Name.erase(Name.find('-'), 1);
                           return Name;
                         });

}  // namespace
