// What each of Tarn's four programs says when the file system refuses it: a name
// too long, a link loop, a folder it may not read or write, a TMPDIR that is not
// there. Each ends in one line naming the path and the reason, with exit code 1,
// never with an uncaught exception.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

// Common Linux file systems stop at 255 bytes, so the name is refused whether or not such a file
// exists.
const std::string Long(256, 'n');  // one byte more than a name may have

// One run of a tool and the outcome it must have. When Code is 0, Path and Reason stay empty and
// only the exit code is compared.
struct FailureCase {
  std::string Tool;
  std::vector<std::string> Args;
  std::string Path;         // the path the line names, right after "TOOL: "
  std::string Reason;       // what the line ends with
  // Root passes over permission bits, so a folder of mode 0 refuses nothing unless the tool runs
  // under another user.
  bool AsNobody = false;    // a folder root could read or write anyway
  std::string TmpDir = "";  // TMPDIR for the run, when not ""
  int Code = 1;
};

// GoogleTest finds this by its name and argument type when it prints a parameter. Arguments over
// 40 characters are cut to their first 8, so Long appears as "nnnnnnnn...".
void PrintTo(const FailureCase& C, std::ostream* Os) {
  *Os << C.Tool;
  for (const std::string& A : C.Args) *Os << " " << (A.size() > 40 ? A.substr(0, 8) + "..." : A);
  if (!C.TmpDir.empty()) *Os << " (TMPDIR " << C.TmpDir << ")";
  if (C.AsNobody) *Os << " (as nobody)";
}

// Whether nobody can run the tool and read the shipped data it copies (a build in a
// private folder, such as a package build's, leaves nobody outside it).
bool CanRunAsNobody(const std::string& Tool) {
  // The word sh after the script becomes $0, so the tool is $1 and the palette file $2. A missing
  // setpriv, or no right to change user, also gives a non-zero status and so counts as no.
  const std::string Command =
      "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'test -x \"$1\" && test -r "
      "\"$2\"' sh '" +
      (fs::path(TARN_BINARY_DIR) / Tool).string() + "' '" +
      (SourceDir() / "data" / "defpal.tcr").string() + "' 2>/dev/null";
  return std::system(Command.c_str()) == 0;
}

class FileFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileFailureTest, OneLineNamingThePathAndTheReason) {
  const FailureCase& C = GetParam();
  // The skips come before any folder is made or any mode is changed.
  if (!fs::exists(fs::path(TARN_BINARY_DIR) / C.Tool)) GTEST_SKIP() << C.Tool << " is not built";
  if (C.AsNobody && !CanRunAsNobody(C.Tool))
    GTEST_SKIP() << "nobody cannot run " << C.Tool
                 << " on the shipped data here (setpriv "
                    "missing, or a private build folder), and root reads and writes every folder";
  ScratchDir Dir;
  const fs::path Fonts = SourceDir() / "data" / "fonts";
  fs::copy_file(Fonts / "fixed.fnt", Dir.Path() / "f.fnt");
  fs::copy_file(Fonts / "fixed.sheet", Dir.Path() / "f.sheet");
  fs::create_directory(Dir.Path() / "data");
  fs::copy(SourceDir() / "data", Dir.Path() / "data", fs::copy_options::recursive);
  // The target is relative to the link's own folder, so the link points at itself and any path
  // through it fails with ELOOP.
  fs::create_directory_symlink("loop", Dir.Path() / "loop");
  fs::create_directory(Dir.Path() / "locked");
  // Copied while the folder is still open; once its mode is 0, a test run without root could not
  // put the file there.
  fs::copy_file(Fonts / "fixed.fnt", Dir.Path() / "locked" / "f.fnt");
  fs::create_directory(Dir.Path() / "ro");
  ::chmod((Dir.Path() / "locked").c_str(), 0);
  ::chmod((Dir.Path() / "ro").c_str(), 0555);
  ::chmod(Dir.Path().c_str(), 0755);

  // Without these variables the outcome does not depend on the desktop the tests are started from.
  std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  if (!C.TmpDir.empty()) Command += " TMPDIR='" + C.TmpDir + "'";
  // The order matters: env takes its -u options first, then assignments such as TMPDIR, then the
  // command, which is setpriv when the user changes and otherwise the tool itself.
  if (C.AsNobody) Command += " setpriv --reuid=65534 --regid=65534 --clear-groups";
  Command += " '" + std::string(TARN_BINARY_DIR) + "/" + C.Tool + "'";
  // Single quotes keep the shell from splitting or expanding an argument, so no case may contain a
  // single quote.
  for (const std::string& A : C.Args) Command += " '" + A + "'";
  // The outer shell opens these files as the test's own user, so nobody needs no write access to
  // the scratch folder. The names are relative but are read back through Dir, so the scratch
  // folder has to be the current one.
  Command += " > out.txt 2> err.txt < /dev/null";
  const int Status = std::system(Command.c_str());
  // A tool killed by a signal gives -1, or 128 plus the signal number if the shell reports it (134
  // for an abort). Neither matches the 0 or 1 a case expects.
  const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  const std::string Out = Dir.Read("out.txt"), Err = Dir.Read("err.txt");
  ::chmod((Dir.Path() / "locked").c_str(), 0755);
  ::chmod((Dir.Path() / "ro").c_str(), 0755);

  // The checks start only after both modes are restored, so the early returns below cannot leave a
  // folder locked.
  EXPECT_EQ(Code, C.Code) << Err;
  if (C.Code == 0) return;
  EXPECT_EQ(Out, "");
  const std::string Start = C.Tool + ": " + C.Path + ": ";
  // Searching backwards from position 0 can match only at the very start, so 0 means that Err
  // begins with Start, for example "tarn: loop: ".
  EXPECT_EQ(Err.rfind(Start, 0), 0u) << Err;
  // This has to stop the test: for an empty Err both sides of the next comparison would be npos,
  // and it would pass.
  ASSERT_FALSE(Err.empty());
  // The first newline must also be the last character, which proves one complete line.
  EXPECT_EQ(Err.find('\n'), Err.size() - 1) << "more than one line: " << Err;
  EXPECT_NE(Err.find(C.Reason), std::string::npos) << Err;
  // Nothing was left behind where it could not go on.
  EXPECT_FALSE(fs::exists(Dir.Path() / "ro" / "new"));
  EXPECT_FALSE(fs::exists(Dir.Path() / "o.png"));
}

// These four are the C library's English texts for ENAMETOOLONG, ELOOP, EACCES and ENOENT, as
// glibc words them.
const std::string TooLong = "File name too long";
const std::string Loop = "Too many levels of symbolic links";
const std::string Denied = "Permission denied";
const std::string Missing = "No such file or directory";

// The trailing values fill AsNobody, TmpDir and Code in that order. A TMPDIR that does not exist
// must not stop tarn, tarn-check or tarn-shot in the cases ending in 0, while tarn-font dump and
// show must fail and name that folder instead of their input.
INSTANTIATE_TEST_SUITE_P(
    All, FileFailureTest,
    ::testing::Values(
        // tarn: the data folder and --init
        FailureCase{"tarn", {"--data", Long}, Long, TooLong},
        FailureCase{"tarn", {"--data", "loop"}, "loop", Loop},
        FailureCase{"tarn", {"--data", "locked/x"}, "locked/x", Denied, true},
        FailureCase{"tarn", {"--init", Long}, Long, TooLong},
        FailureCase{"tarn", {"--init", "loop/new"}, "loop/new", Loop},
        FailureCase{"tarn", {"--init", "locked/new"}, "locked/new", Denied, true},
        FailureCase{"tarn", {"--init", "ro/new"}, "ro/new", Denied, true},
        FailureCase{"tarn", {"--init", "new"}, "", "", false, "/no/such/tmp", 0},
        // tarn-check
        FailureCase{"tarn-check", {Long}, Long, TooLong},
        FailureCase{"tarn-check", {"--data", "loop"}, "loop", Loop},
        FailureCase{"tarn-check", {"locked"}, "locked", Denied, true},
        FailureCase{"tarn-check", {"--quiet", "data"}, "", "", false, "/no/such/tmp", 0},
        // tarn-shot
        FailureCase{"tarn-shot", {"--data", Long, "o.png"}, Long, TooLong},
        FailureCase{"tarn-shot", {"--data", "loop", "o.png"}, "loop", Loop},
        FailureCase{"tarn-shot", {"--data", "locked", "o.png"}, "locked", Denied, true},
        FailureCase{"tarn-shot", {"--script", Long, "o.png"}, Long, TooLong},
        FailureCase{"tarn-shot", {"--script", "loop/s", "o.png"}, "loop/s", Loop},
        FailureCase{"tarn-shot", {"--script", "locked/s", "o.png"}, "locked/s", Denied, true},
        FailureCase{"tarn-shot", {"--data", "data", Long + ".png"}, Long + ".png", TooLong},
        FailureCase{"tarn-shot", {"--data", "data", "ro/o.png"}, "ro/o.png", Denied, true},
        FailureCase{"tarn-shot", {"--data", "data", "shot.png"}, "", "", false, "/no/such/tmp", 0},
        // tarn-font
        FailureCase{"tarn-font", {"dump", Long}, Long, TooLong},
        FailureCase{"tarn-font", {"dump", "loop"}, "loop", Loop},
        FailureCase{"tarn-font", {"dump", "locked/f.fnt"}, "locked/f.fnt", Denied, true},
        FailureCase{"tarn-font", {"build", "f.sheet", Long}, Long, TooLong},
        FailureCase{"tarn-font", {"build", Long, "o.fnt"}, Long, TooLong},
        FailureCase{"tarn-font", {"build", "loop", "o.fnt"}, "loop", Loop},
        FailureCase{"tarn-font", {"build", "f.sheet", "ro/o.fnt"}, "ro/o.fnt", Denied, true},
        FailureCase{"tarn-font", {"import", Long, "12", "o.sheet"}, Long, TooLong},
        FailureCase{
            "tarn-font", {"import", "locked/f.ttf", "12", "o.sheet"}, "locked/f.ttf", Denied, true},
        FailureCase{"tarn-font", {"show", "f.fnt", Long + ".png", "x"}, Long + ".png", TooLong},
        FailureCase{"tarn-font", {"show", "f.fnt", "ro/o.png", "x"}, "ro/o.png", Denied, true},
        FailureCase{"tarn-font", {"dump", "f.fnt"}, "/no/such/tmp", Missing, false, "/no/such/tmp"},
        FailureCase{"tarn-font",
                    {"show", "f.fnt", "o.png", "x"},
                    "/no/such/tmp",
                    Missing,
                    false,
                    "/no/such/tmp"}),
    [](const ::testing::TestParamInfo<FailureCase>& Info) {
      // GoogleTest wants unique names of letters, digits and underscores. The index makes them
      // unique and the loop replaces the hyphen: the first tarn-check case, at index 8, becomes
      // tarn_check_8.
      std::string Name = Info.param.Tool + "_" + std::to_string(Info.index);
      for (char& Ch : Name)
        if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
      return Name;
    });

}  // namespace
