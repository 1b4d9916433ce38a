// The desktop's command line, taken before start-up: which data folder, how the
// window opens, and the requests that start nothing (--help, --version, --init).
// With no arguments the desktop reads the working directory, as it always has.
// Also the one way every Tarn program reads its arguments, so that tarn,
// tarn-check, tarn-shot and tarn-font speak the same language.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/linux/display_request.h"

enum class CommandAction : uint8_t {
  Run,         // start the desktop
  ShowHelp,    // the usage on standard output, exit 0
  ShowVersion, // "tarn" and the version, exit 0
  InitFolder,  // copy the shipped data into InitDir, exit 0 or 1
  UsageError,  // what was wrong and where --help is, on standard error, exit 2
};

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  std::string DataDir;        // --data DIR; "" for the working directory
  bool ShippedData = false;   // --shipped: the data installed with Tarn
  bool OwnOrShipped = false;  // --own-or-shipped: the person's own desktop if made, else the shipped one
  std::string InitDir;        // --init DIR; "" with InitFolder: the person's own desktop
  DisplayRequest Display;     // --fullscreen, --scale N|fill
  std::string Error;          // what was wrong, for UsageError
};

// ---- The language of every program's arguments ----------------------------------
//
// Options and operands in any order; an option that takes a value takes it as
// "--name value" or "--name=value"; "--" ends the options, so that every argument
// after it is an operand, one starting with "-" too; "-" alone is an operand.
// An argument starting with "-" that no rule names is an unknown option.

struct OptionRule {
  enum ValueKind : uint8_t {
    NoValue,
    NeedsValue,     // the next argument, whatever it is, or the part after "="
    OptionalValue,  // the part after "=", or the next argument when it is no option
  };
  OptionRule(std::string Name, ValueKind Value = NoValue, std::string Needs = "")
      : Name(std::move(Name)), Value(Value), Needs(std::move(Needs)) {}
  std::string Name;   // "--data", "-h"
  ValueKind Value;
  std::string Needs;  // what the value is, for "--data needs a folder"
};

struct GivenOption {
  std::string Name;                  // as its rule names it
  std::optional<std::string> Value;  // none for a flag, or an optional value not given
};

struct Arguments {
  std::vector<GivenOption> Options;  // in the order given
  std::vector<std::string> Operands;
  std::string Error;  // the first thing wrong, "" when nothing is
  bool Has(const std::string& Name) const;
  // The value of the last of the options of that name; "" when none gave one.
  std::string Last(const std::string& Name) const;
};

Arguments ReadArguments(const std::vector<std::string>& Args, const std::vector<OptionRule>& Rules);

// What every program prints for a usage error, on standard error, in two lines:
// "PROGRAM: WHAT", then "Try 'PROGRAM --help' for more information.". Returns 2,
// the exit code of every usage error.
int UsageFailure(const std::string& Program, const std::string& What);

// "PATH: REASON", the reason the system's words for Errno ("File name too long"):
// how every program names a file or folder the file system refused it.
std::string FileFailure(const std::string& Path, int Errno);

// The whole of a file named on a command line, a plain file only; false with Why,
// "PATH: REASON", when it cannot be read.
bool ReadNamedFile(const std::string& Path, std::string& Bytes, std::string& Why);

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

// A word as a POSIX shell reads it back: as it is when that is safe, else quoted.
std::string ShellWord(const std::string& Word);
