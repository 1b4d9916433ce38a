// The desktop's command line, taken before start-up: which data folder, how the
// window opens, and the requests that start nothing (--help, --version, --init).
// With no arguments the desktop reads the working directory, as it always has.
#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/linux/display_request.h"

enum class CommandAction : uint8_t {
  Run,         // start the desktop
  ShowHelp,    // the usage on standard output, exit 0
  ShowVersion, // "tarn" and the version, exit 0
  InitFolder,  // copy the shipped data into InitDir, exit 0 or 1
  UsageError,  // a message and the usage on standard error, exit 2
};

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  std::string DataDir;        // --data DIR; "" for the working directory
  bool ShippedData = false;   // --shipped: the data installed with Tarn
  std::string InitDir;        // --init DIR
  DisplayRequest Display;     // --fullscreen, --scale N|fill
  std::string Error;          // what was wrong, for UsageError
};

// The version of Tarn's programs (the banner the desktop prints is its own text).
extern const char* const TarnVersion;
// "PROGRAM VERSION" and a line break, what every program's --version prints.
std::string VersionLine(const std::string& Program);
// The three lines of the usage, and the rest of what --help shows after them.
extern const char* const TarnUsage;
extern const char* const TarnHelp;

// The arguments after the program name, read left to right. Nothing is touched.
CommandLine ReadCommandLine(const std::vector<std::string>& Args);

// Opens each of standard input, output and error that the program was started
// without (tarn 2>&-) on /dev/null, before anything else opens a file: else the next
// file opened, the display's connection say, would take its number, and what is
// written to the stream would go into it. Every program calls it first.
void OpenClosedStandardStreams();

// Carries out the command line of the desktop program, the standard streams opened
// first: the exit code when it is to end at once, or nothing when start-up is to go
// on, in the data folder asked for and with RequestedDisplay set.
std::optional<int> TakeCommandLine(int Argc, char** Argv);

// The data installed with Tarn: PREFIX/share/tarn beside the running program's
// PREFIX/bin, or, for a program in the build tree, the source tree's data/.
std::optional<std::filesystem::path> FindShippedData();

// Copies the data folder From into Dir, a new (made with its parents) or empty
// folder; anything else is refused with nothing changed. Says on Out what it made
// and how to start it (with Program, the desktop's name as the person typed it),
// on Err why not. Returns the exit code: 0 done, 1 refused or failed (whatever it
// had made is removed again).
int InitDataFolder(const std::string& Dir, const std::filesystem::path& From,
                   const std::string& Program, std::ostream& Out, std::ostream& Err);

// A word as a POSIX shell reads it back: as it is when that is safe, else quoted.
std::string ShellWord(const std::string& Word);
