/*
 * Checks how the Linux host reads its arguments, finds its data folder and makes a new one for
 * --init. The first part feeds argument lists to ReadCommandLine and to the general ReadArguments
 * beneath the same option language, and compares actions, values and error texts. The next part
 * sets environment variables for a while to see which folder is picked as the person's own. The
 * last part runs InitDataFolder inside a scratch directory and compares snapshots of the folder
 * tree, taken with Tree, to show that a success copies everything and a failure leaves everything
 * as it was.
 */
#include "host/linux/command_line.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "host/linux/data_folder.h"
#include "host/linux/help.h"
#include "host/linux/init.h"
#include "support/case_name.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

// ---- Reading the command line ---------------------------------------------------

struct ReadCase {
  // The cases fill these fields by position, so a new field belongs at the end and the order must
  // stay. Fields left out keep the defaults below, which makes a short case also a check that
  // nothing else was set.
  std::vector<std::string> Args;
  CommandAction Action;
  std::string DataDir = "";
  bool Shipped = false;
  std::string InitDir = "";
  DisplayRequest Display = {};
  std::string Error = "";  // part of the message, for a usage error
  // Stands last, so a case that sets it has to spell out every field before it, the empty Error
  // included.
  bool OwnOrShipped = false;
};

// A Scale of 0 means that no number was given: --fullscreen alone expects (true, 0, Sharp) and
// --scale fill expects (false, 0, Fill).
DisplayRequest Display(bool FullScreen, int Scale, DisplayScaling Scaling) {
  DisplayRequest D;
  D.FullScreen = FullScreen;
  D.Scale = Scale;
  D.Scaling = Scaling;
  return D;
}

// A failing case shows its command line, as a shell would take it.
void PrintTo(const ReadCase& C, std::ostream* Out) {
  *Out << "tarn";
  // gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
  // ReadCase. The quoting keeps {"--data=my desk"} apart from two separate arguments.
  for (const std::string& Arg : C.Args) *Out << " " << ShellWord(Arg);
}

// The name depends on the arguments alone, and gtest wants names unique within a suite, so the
// same arguments must not be listed twice in one suite.
std::string ReadCaseName(const ::testing::TestParamInfo<ReadCase>& Info) {
  return CaseNameOf(Info.param.Args);
}

class ReadCommandLineTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLineTest, GivesTheActionAndTheValues) {
  const ReadCase& Want = GetParam();
  const CommandLine Got = ReadCommandLine(Want.Args);
  EXPECT_EQ(Got.Action, Want.Action) << Got.Error;
  // For a usage error only a fragment of the message is compared, and the values are left
  // unchecked because nothing is expected of them. An empty Error would match any message, so each
  // error case has to supply its fragment.
  if (Want.Action == CommandAction::UsageError) {
    EXPECT_NE(Got.Error.find(Want.Error), std::string::npos) << Got.Error;
    return;
  }
  EXPECT_EQ(Got.DataDir, Want.DataDir);
  EXPECT_EQ(Got.ShippedData, Want.Shipped);
  EXPECT_EQ(Got.OwnOrShipped, Want.OwnOrShipped);
  EXPECT_EQ(Got.InitDir, Want.InitDir);
  EXPECT_EQ(Got.Display.FullScreen, Want.Display.FullScreen);
  EXPECT_EQ(Got.Display.Scale, Want.Display.Scale);
  EXPECT_EQ(Got.Display.Scaling, Want.Display.Scaling);
}

using A = CommandAction;
constexpr auto Sharp = DisplayScaling::Sharp;
constexpr auto Fill = DisplayScaling::Fill;

// Values read before --help or --version are still expected in the result: {"--data", "d",
// "--help"} asks for ShowHelp and a DataDir of "d". With both {"--version", "--help"} given, help
// wins. The numbers 1 and 16 are the two ends of the accepted scale range.
INSTANTIATE_TEST_SUITE_P(
    Options, ReadCommandLineTest,
    ::testing::Values(
        // No arguments: the working directory and the default window, as always.
        ReadCase{{}, A::Run}, ReadCase{{"--data", "mine"}, A::Run, "mine"},
        ReadCase{{"--data=my desk"}, A::Run, "my desk"},
        ReadCase{{"--data", "-odd"}, A::Run, "-odd"}, ReadCase{{"--shipped"}, A::Run, "", true},
        ReadCase{{"--fullscreen"}, A::Run, "", false, "", Display(true, 0, Sharp)},
        ReadCase{{"--scale", "3"}, A::Run, "", false, "", Display(false, 3, Sharp)},
        ReadCase{{"--scale=1"}, A::Run, "", false, "", Display(false, 1, Sharp)},
        ReadCase{{"--scale", "16"}, A::Run, "", false, "", Display(false, 16, Sharp)},
        ReadCase{{"--scale", "fill"}, A::Run, "", false, "", Display(false, 0, Fill)},
        // The last --scale counts.
        ReadCase{
            {"--scale", "fill", "--scale", "2"}, A::Run, "", false, "", Display(false, 2, Sharp)},
        ReadCase{{"--shipped", "--fullscreen", "--scale", "fill"},
                 A::Run,
                 "",
                 true,
                 "",
                 Display(true, 0, Fill)},
        ReadCase{{"--init", "new"}, A::InitFolder, "", false, "new"},
        ReadCase{{"--init=new"}, A::InitFolder, "", false, "new"},
        // --init alone: the person's own desktop; an option after it is no folder.
        ReadCase{{"--init"}, A::InitFolder}, ReadCase{{"--init", "--help"}, A::ShowHelp},
        ReadCase{{"--init", "-"}, A::InitFolder, "", false, "-"},
        ReadCase{{"--own-or-shipped"}, A::Run, "", false, "", {}, "", true},
        ReadCase{{"--own-or-shipped", "--scale=2"},
                 A::Run,
                 "",
                 false,
                 "",
                 Display(false, 2, Sharp),
                 "",
                 true},
        // "--" ends the options; tarn takes no operands after it.
        ReadCase{{"--fullscreen", "--"}, A::Run, "", false, "", Display(true, 0, Sharp)},
        ReadCase{{"--help"}, A::ShowHelp}, ReadCase{{"-h"}, A::ShowHelp},
        ReadCase{{"--version"}, A::ShowVersion},
        ReadCase{{"--data", "d", "--help"}, A::ShowHelp, "d"},
        ReadCase{{"--version", "--help"}, A::ShowHelp},
        ReadCase{{"--init", "new", "--version"}, A::ShowVersion, "", false, "new"}),
    ReadCaseName);

// The bad scales surround the range 1 to 16 and cover signs, fractions, trailing letters and a
// wrong case; 99999999999 does not fit a 32-bit int, so it has to be refused rather than wrapped
// into range. The --init conflicts have two wordings, with DIR when a folder was given and without
// it when none was.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, ReadCommandLineTest,
    ::testing::Values(
        ReadCase{{"--bogus"}, A::UsageError, "", false, "", {}, "unknown option '--bogus'"},
        ReadCase{{"--bogus=1"}, A::UsageError, "", false, "", {}, "unknown option '--bogus'"},
        ReadCase{{"-x"}, A::UsageError, "", false, "", {}, "unknown option '-x'"},
        // An error wins over --help.
        ReadCase{{"--help", "--bogus"}, A::UsageError, "", false, "", {}, "--bogus"},
        ReadCase{{"mine"}, A::UsageError, "", false, "", {}, "unexpected argument \"mine\""},
        ReadCase{{"--data"}, A::UsageError, "", false, "", {}, "--data needs a folder"},
        ReadCase{{"--data="}, A::UsageError, "", false, "", {}, "--data needs a folder"},
        ReadCase{{"--init="}, A::UsageError, "", false, "", {}, "--init needs a folder"},
        ReadCase{
            {"--", "--help"}, A::UsageError, "", false, "", {}, "unexpected argument \"--help\""},
        ReadCase{{"--own-or-shipped", "--data", "d"},
                 A::UsageError,
                 "",
                 false,
                 "",
                 {},
                 "--data and --own-or-shipped exclude each other"},
        ReadCase{{"--shipped", "--own-or-shipped"},
                 A::UsageError,
                 "",
                 false,
                 "",
                 {},
                 "--shipped and --own-or-shipped exclude each other"},
        ReadCase{{"--init", "--own-or-shipped"},
                 A::UsageError,
                 "",
                 false,
                 "",
                 {},
                 "--init takes no other option"},
        ReadCase{{"--scale"}, A::UsageError, "", false, "", {}, "--scale needs N or fill"},
        ReadCase{{"--scale", "0"}, A::UsageError, "", false, "", {}, "not \"0\""},
        ReadCase{{"--scale", "17"}, A::UsageError, "", false, "", {}, "not \"17\""},
        ReadCase{{"--scale", "-2"}, A::UsageError, "", false, "", {}, "not \"-2\""},
        ReadCase{{"--scale", "+2"}, A::UsageError, "", false, "", {}, "not \"+2\""},
        ReadCase{{"--scale", "2.0"}, A::UsageError, "", false, "", {}, "not \"2.0\""},
        ReadCase{{"--scale", "2x"}, A::UsageError, "", false, "", {}, "not \"2x\""},
        ReadCase{{"--scale", "99999999999"}, A::UsageError, "", false, "", {}, "from 1 to 16"},
        ReadCase{{"--scale", "Fill"}, A::UsageError, "", false, "", {}, "not \"Fill\""},
        ReadCase{{"--fullscreen=yes"}, A::UsageError, "", false, "", {}, "takes no value"},
        ReadCase{
            {"--data", "d", "--shipped"}, A::UsageError, "", false, "", {}, "exclude each other"},
        ReadCase{{"--init", "new", "--fullscreen"},
                 A::UsageError,
                 "",
                 false,
                 "",
                 {},
                 "--init DIR takes no other option"},
        ReadCase{{"--init", "new", "--data", "d"},
                 A::UsageError,
                 "",
                 false,
                 "",
                 {},
                 "--init DIR takes no other option"},
        ReadCase{{"--scale", "2", "--init", "new"},
                 A::UsageError,
                 "",
                 false,
                 "",
                 {},
                 "--init DIR takes no other option"}),
    ReadCaseName);

// ---- The language every program's arguments are read in ------------------------------

TEST(ReadArgumentsTest, OptionsValuesOperandsAndTheEndOfTheOptions) {
  // One rule of each kind. "--quiet" names no kind and is expected to act as a flag, which is why
  // "--quiet=1" is an error.
  const std::vector<OptionRule> Rules = {{"--data", OptionRule::NeedsValue, "a folder"},
                                         {"--init", OptionRule::OptionalValue, "a folder"},
                                         {"--quiet"}};
  // What each form gives: "name=value" per option ("name" for a flag or an optional
  // value not given), then "| operands", or "! the error".
  const std::vector<std::pair<std::vector<std::string>, std::string>> Cases = {
      {{"--data", "d", "x"}, "--data=d | x"},
      {{"--data=d=e"}, "--data=d=e |"},
      {{"x", "--quiet", "y"}, "--quiet | x y"},
      {{"--data", "-odd"}, "--data=-odd |"},
      {{"--data", "--"}, "--data=-- |"},
      {{"--", "--quiet", "-x"}, "| --quiet -x"},
      {{"--quiet", "--", "--", "-"}, "--quiet | -- -"},
      {{"-"}, "| -"},
      {{"--init"}, "--init |"},
      {{"--init", "d"}, "--init=d |"},
      {{"--init", "--quiet"}, "--init --quiet |"},
      {{"--init", "--", "d"}, "--init | d"},
      {{"--data"}, "! --data needs a folder"},
      {{"--data="}, "! --data needs a folder"},
      {{"--init="}, "! --init needs a folder"},
      {{"--quiet=1"}, "! --quiet takes no value"},
      {{"--loud"}, "! unknown option '--loud'"},
      {{"--loud=1"}, "! unknown option '--loud'"},
      {{"-q"}, "! unknown option '-q'"},
      {{"x", "--loud", "--data"}, "! unknown option '--loud'"},
  };
  // Each result is flattened into one string so that options, operands and their order are
  // compared together. For {"x", "--quiet", "y"} the option gives "--quiet ", then come "|" and "
  // x y", which makes "--quiet | x y".
  for (const auto& [Args, Want] : Cases) {
    const Arguments Got = ReadArguments(Args, Rules);
    std::string Seen;
    if (!Got.Error.empty()) {
      Seen = "! " + Got.Error;
    } else {
      // The blank after every option is what puts a space before the bar; with no options the
      // string starts with the bar itself.
      for (const GivenOption& O : Got.Options)
        Seen += O.Name + (O.Value ? "=" + *O.Value : std::string()) + " ";
      Seen += "|";
      for (const std::string& Operand : Got.Operands) Seen += " " + Operand;
    }
    EXPECT_EQ(Seen, Want) << ::testing::PrintToString(Args);
  }
  // A repeated option is no error, and the later value wins whether it was written as a separate
  // word or after "=".
  const Arguments Twice = ReadArguments({"--data", "a", "--data=b"}, Rules);
  EXPECT_TRUE(Twice.Has("--data"));
  EXPECT_FALSE(Twice.Has("--quiet"));
  EXPECT_EQ(Twice.Last("--data"), "b");
}

// ---- Shell words ------------------------------------------------------------------

TEST(ShellWordTest, QuotesOnlyWhatTheShellWouldSplitOrExpand) {
  // Inside single quotes a shell takes everything literally except the quote itself, so it's
  // becomes 'it'\''s': close the quotes, add an escaped quote, open them again. The empty word
  // needs '' because a shell would otherwise drop it from the command.
  const std::map<std::string, std::string> Cases = {
      {"mine", "mine"},
      {"../a/b-c_d.e", "../a/b-c_d.e"},
      {"my desk", "'my desk'"},
      {"it's", "'it'\\''s'"},
      {"$HOME", "'$HOME'"},
      {"~/x", "'~/x'"},
      {"", "''"},
  };
  for (const auto& [Word, Want] : Cases) EXPECT_EQ(ShellWord(Word), Want) << Word;
}

// ---- The shipped data ---------------------------------------------------------------

TEST(FindShippedDataTest, AProgramInTheBuildTreeUsesTheSourceTreesData) {
  const std::optional<fs::path> Found = FindShippedData();
  ASSERT_TRUE(Found);
  // Compares the folders themselves, not their spelling, so a path that reaches the same folder
  // another way passes as well.
  EXPECT_TRUE(fs::equivalent(*Found, SourceDir() / "data")) << Found->string();
}

// ---- The person's own desktop -----------------------------------------------------------

// Sets an environment variable (unset for nullptr) while the object lives.
class EnvSetting {
 public:
  EnvSetting(const char* Name, const char* Value) : Name(Name) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable is changed.
    if (const char* Was = std::getenv(Name)) Saved = Was;
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  // Puts the variable back as it was, unset if it was unset. Objects die in reverse order, so
  // nested settings of the same variable unwind correctly.
  ~EnvSetting() {
    if (Saved) setenv(Name, Saved->c_str(), 1);
    else unsetenv(Name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* Name;
  // Empty when the variable was not set at all, which is a different state from being set to "".
  std::optional<std::string> Saved;
};

TEST(OwnDataPlaceTest, FollowsTheXdgRules) {
  // XDG_DATA_HOME counts only as an absolute path: unset, empty and relative values all fall back
  // to .local/share below HOME.
  const struct {
    const char* DataHome;
    const char* Home;
    const char* Want;
  } Cases[] = {
      {"/data/home", "/home/ann", "/data/home/tarn"},
      {nullptr, "/home/ann", "/home/ann/.local/share/tarn"},
      {"", "/home/ann", "/home/ann/.local/share/tarn"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/tarn"},
  };
  for (const auto& C : Cases) {
    // Both settings end with the loop's body, so each case starts from the environment the test
    // was run in.
    EnvSetting Data("XDG_DATA_HOME", C.DataHome), Home("HOME", C.Home);
    const std::optional<fs::path> Got = OwnDataPlace();
    ASSERT_TRUE(Got) << (C.DataHome ? C.DataHome : "(unset)");
    EXPECT_EQ(Got->string(), C.Want) << (C.DataHome ? C.DataHome : "(unset)");
  }
}

TEST(OwnDataPlaceTest, OwnOrShippedIsTheOwnDesktopWhenAnythingStandsThere) {
  ScratchDir Dir;
  // setenv copies the value, so the temporary path may go away after this statement.
  EnvSetting Data("XDG_DATA_HOME", (Dir.Path() / "share").c_str());
  const fs::path Own = Dir.Path() / "share" / "tarn";
  // None yet: the shipped data.
  ASSERT_TRUE(OwnOrShippedData());
  EXPECT_TRUE(fs::equivalent(*OwnOrShippedData(), SourceDir() / "data"));
  // A folder, even an empty or broken one, or a link that leads nowhere, is the
  // person's: it starts, and stops with its report, rather than hide behind the
  // shipped one.
  fs::create_directories(Own);
  EXPECT_EQ(OwnOrShippedData(), Own);
  fs::remove(Own);
  // The target does not exist, so a check that follows the link would report nothing there; only a
  // look at the link itself finds it. For the same reason the result is compared as a path and not
  // with fs::equivalent.
  fs::create_symlink(Dir.Path() / "gone", Own);
  EXPECT_EQ(OwnOrShippedData(), Own);
}

// ---- Making a desktop of one's own ----------------------------------------------------

// Every file and folder below Root, with the bytes of each file ("/" for a folder).
std::map<std::string, std::string> Tree(const fs::path& Root) {
  // A map sorts by path, so two trees compare equal whatever order the file system lists their
  // entries in.
  std::map<std::string, std::string> Out;
  // A missing Root gives the same empty map as an empty folder, so a comparison of two trees
  // cannot tell those apart.
  if (!fs::exists(Root)) return Out;
  for (const auto& E : fs::recursive_directory_iterator(Root)) {
    // The key is relative to Root, such as "fonts/mssans.fnt", which lets a copy be compared with
    // its source in another place.
    const std::string Rel = E.path().lexically_relative(Root).string();
    if (E.is_directory()) {
      Out[Rel] = "/";
    } else {
      std::ifstream In(E.path(), std::ios::binary);
      std::ostringstream S;
      S << In.rdbuf();
      Out[Rel] = S.str();
    }
  }
  return Out;
}

// The exit code and the two streams of one InitDataFolder call: the tests expect 0 with the report
// in Out, or 1 with the reason in Err.
struct InitRun {
  int Code;
  std::string Out, Err;
};

// A small data folder to copy: two files and a font folder.
class InitDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.Write("from/defpal.tcr", "63\r\n0\r\n0\r\n");
    Dir.Write("from/info.twc", "Text\r\n\"Hi\"\r\n0\r\n0\r\n0\r\nmssans\r\n");
    // The length is given because the third byte is zero: without it the string would end after
    // two bytes, and the copying of a zero byte would go untested.
    Dir.Write("from/fonts/mssans.fnt", std::string("\x01\x02\x00\x03", 4));
    Dir.Write("from/fonts/README", "licences\n");
  }
  // To is usually relative and is then looked up below Dir.Path(), so the tests need the scratch
  // directory to be the working directory.
  InitRun Init(const std::string& To) {
    std::ostringstream Out, Err;
    const int Code = InitDataFolder(To, Dir.Path() / "from", "tarn", Out, Err);
    return {Code, Out.str(), Err.str()};
  }
  // Differs from Init only in the last argument, which marks the target as the person's own
  // desktop and so changes the start command that is printed.
  InitRun InitOwn(const std::string& To) {
    std::ostringstream Out, Err;
    const int Code = InitDataFolder(To, Dir.Path() / "from", "tarn", Out, Err, true);
    return {Code, Out.str(), Err.str()};
  }
  ScratchDir Dir;
};

TEST_F(InitDataFolderTest, ANewFolderAndItsParentsGetACopyOfEveryFile) {
  const InitRun Run = Init("a/b/mine");
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Tree(Dir.Path() / "a/b/mine"), Tree(Dir.Path() / "from"));
  // What it made, file by file, and how to start it.
  EXPECT_NE(Run.Out.find("  a/b/mine/fonts/mssans.fnt\n"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("  a/b/mine/defpal.tcr\n"), std::string::npos) << Run.Out;
  // The line ends on both sides pin the command to a line of its own, ready to be copied into a
  // shell.
  EXPECT_NE(Run.Out.find("\n  tarn --data a/b/mine\n"), std::string::npos) << Run.Out;
  // The copies are the person's own to edit.
  const fs::perms P = fs::status(Dir.Path() / "a/b/mine/info.twc").permissions();
  EXPECT_NE(P & fs::perms::owner_write, fs::perms::none);
}

TEST_F(InitDataFolderTest, AnEmptyFolderIsFilled) {
  fs::create_directory(Dir.Path() / "empty");
  // The slash at the end must not be doubled in the report, which is expected to say
  // "empty/info.twc".
  const InitRun Run = Init("empty/");
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_EQ(Tree(Dir.Path() / "empty"), Tree(Dir.Path() / "from"));
  EXPECT_NE(Run.Out.find("  empty/info.twc\n"), std::string::npos) << Run.Out;
}

TEST_F(InitDataFolderTest, TheOwnDesktopIsStartedFromTheMenuOrWithOwnOrShipped) {
  const InitRun Run = InitOwn("share/tarn");
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_EQ(Tree(Dir.Path() / "share/tarn"), Tree(Dir.Path() / "from"));
  EXPECT_NE(Run.Out.find("\n  tarn --own-or-shipped\n"), std::string::npos) << Run.Out;
  EXPECT_EQ(Run.Out.find("--data"), std::string::npos) << Run.Out;
  // Made already: refused, with how to start it.
  const InitRun Again = InitOwn("share/tarn");
  EXPECT_EQ(Again.Code, 1);
  EXPECT_NE(Again.Err.find("is not empty"), std::string::npos) << Again.Err;
  EXPECT_NE(Again.Err.find("your own desktop already: tarn --own-or-shipped starts it"),
            std::string::npos)
      << Again.Err;
}

TEST_F(InitDataFolderTest, AFolderNamedWithSpacesIsQuotedInTheCommandToStartIt) {
  const InitRun Run = Init("my desk");
  EXPECT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_NE(Run.Out.find("\n  tarn --data 'my desk'\n"), std::string::npos) << Run.Out;
}

TEST_F(InitDataFolderTest, ANonEmptyFolderOrAFileIsRefusedAndLeftAsItWas) {
  Dir.Write("full/info.twc", "mine, not to be overwritten");
  Dir.Write("full/.hidden", "");
  Dir.Write("afile", "x");
  Dir.Write("onlyhidden/.keep", "");
  // Taken of the whole scratch directory, source folder included, so a stray file anywhere in it
  // would show. "afile/sub" covers a target whose parent is a file, and "onlyhidden" a folder that
  // merely looks empty.
  const auto Before = Tree(Dir.Path());
  for (const std::string To : {"full", "afile", "onlyhidden", "afile/sub"}) {
    const InitRun Run = Init(To);
    EXPECT_EQ(Run.Code, 1) << To;
    EXPECT_EQ(Run.Out, "") << To;
    EXPECT_NE(Run.Err.find("tarn: " + To), std::string::npos) << Run.Err;
    EXPECT_EQ(Tree(Dir.Path()), Before) << To;
  }
  // These calls can repeat the earlier ones because a refusal changes nothing on disk.
  EXPECT_NE(Init("full").Err.find("is not empty"), std::string::npos);
  EXPECT_NE(Init("afile").Err.find("is not a folder"), std::string::npos);
}

TEST_F(InitDataFolderTest, AFailureHalfWayRemovesEverythingItMade) {
  // A new folder, parents and all, whose name is so long that defpal.tcr and the
  // font folder fit below it but the first font file does not (the longest path
  // is PATH_MAX - 1): the copy fails after making folders and files.
  std::string To = Dir.Path().string();
  // "/fonts/README" has 13 characters, so with a PATH_MAX of 4096 the target is 4083 long. Adding
  // "/defpal.tcr" gives 4094 and "/fonts" gives 4089, which both fit in 4095, but "/fonts/README"
  // gives 4096 and "/fonts/mssans.fnt" 4100, which do not.
  const size_t Length = PATH_MAX - std::string("/fonts/README").size();
  while (Length - To.size() > 250) To += "/" + std::string(100, 'd');
  // Every round of the loop adds 101 characters and stops once at most 250 are left, so this last
  // name has between 149 and 249 characters, under the usual limit of 255 for one name.
  To += "/" + std::string(Length - To.size() - 1, 'd');
  ASSERT_EQ(To.size(), Length);
  const auto Before = Tree(Dir.Path());
  const InitRun Run = Init(To);
  EXPECT_EQ(Run.Code, 1);
  EXPECT_EQ(Run.Out, "");
  EXPECT_NE(Run.Err.find("nothing was kept"), std::string::npos) << Run.Err;
  // Equal trees mean that the long chain of new parent folders is gone too, not just the copied
  // files.
  EXPECT_EQ(Tree(Dir.Path()), Before);
}

// ---- --init onto a disk that is full, or fills during the copy ----------------------

// A small tmpfs of its own, mounted while the object lives; Mounted is false where
// this process may not mount.
struct SmallDisk {
  explicit SmallDisk(const fs::path& At, const std::string& Size) : Place(At) {
    fs::create_directory(Place);
    // Mounting normally needs special rights, so a refusal is recorded in Mounted for the test to
    // act on and is not treated as an error.
    Mounted = ::mount("tarn-test", Place.c_str(), "tmpfs", 0, ("size=" + Size).c_str()) == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree at once even if something still uses it, so the
    // folder below can be removed afterwards.
    if (Mounted) ::umount2(Place.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same place a second time when it is destroyed.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  fs::path Place;
  bool Mounted = false;
};

// Writes to Path until the disk takes no more.
void FillUp(const fs::path& Path) {
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  // An ASSERT needs a function returning void and leaves only that function, so the calling test
  // would go on after a failure here.
  ASSERT_NE(F, nullptr);
  const std::string Block(4096, 'x');
  // The flush after each block matters: without it stdio could accept a block into its buffer and
  // the full disk would be noticed only later.
  while (std::fwrite(Block.data(), 1, Block.size(), F) == Block.size() && std::fflush(F) == 0) {
  }
  std::fclose(F);
}

struct FullDiskCase {
  const char* Name;
  const char* Size;  // of the disk
  bool FullBefore;   // filled before --init starts
  bool FolderThere;  // --init fills an empty folder that was there already
};

class InitOntoAFullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(InitOntoAFullDiskTest, SaysSoNamingTheFileAndKeepsNothing) {
  const FullDiskCase& C = GetParam();
  ScratchDir Dir;
  // Declared after Dir so that it is destroyed first: the disk has to be unmounted before the
  // scratch directory around it is removed.
  SmallDisk Disk(Dir.Path() / "disk", C.Size);
  if (!Disk.Mounted)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
  if (C.FullBefore) FillUp(Disk.Place / "filler");
  if (C.FolderThere) fs::create_directory(Disk.Place / "desk");
  // Taken after the filler and the empty folder are in place, so the comparison at the end demands
  // that both survive.
  const auto Before = Tree(Disk.Place);
  std::ostringstream Out, Err;
  const int Code = InitDataFolder("disk/desk", SourceDir() / "data", "tarn", Out, Err);
  EXPECT_EQ(Code, 1);
  EXPECT_EQ(Out.str(), "");
  const std::string Said = Err.str();
  // "tarn: disk/desk/FILE: No space left on device (...)": the file it filled on, in one line.
  EXPECT_EQ(Said.rfind("tarn: disk/desk/", 0), 0u) << Said;
  EXPECT_NE(Said.find(": No space left on device"), std::string::npos) << Said;
  EXPECT_EQ(Said.find("Input/output error"), std::string::npos) << Said;
  // Holds when the first line end is also the last character, that is, when the message is a
  // single line.
  EXPECT_EQ(Said.find('\n'), Said.size() - 1) << Said;
  EXPECT_NE(Said.find("nothing was kept"), std::string::npos) << Said;
  // What it made went again; what was there stayed, the empty folder too.
  EXPECT_EQ(Tree(Disk.Place), Before);
}

// The names become parts of gtest test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Disks, InitOntoAFullDiskTest,
    ::testing::Values(FullDiskCase{"FullBefore", "256k", true, false},
                      FullDiskCase{"FullBeforeIntoAnEmptyFolder", "256k", true, true},
                      // the shipped data is over 100 KB: the disk fills part of the way
                      FullDiskCase{"FillsDuringTheCopy", "64k", false, false},
                      FullDiskCase{"FillsDuringTheCopyIntoAnEmptyFolder", "64k", false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
