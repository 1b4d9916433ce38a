// The desktop's command line, taken before start-up: which data folder, how the
// window opens, and the requests that start nothing (--help, --version, --init).
// With no arguments the desktop reads the working directory, as it always has.
// It is read in the language every Tarn program shares (host/linux/options.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/linux/display_request.h"
#include "host/linux/options.h"

enum class CommandAction : uint8_t {
  Run,          // start the desktop
  ShowHelp,     // the usage on standard output, exit 0
  ShowVersion,  // "tarn" and the version, exit 0
  InitFolder,   // copy the shipped data into InitDir, exit 0 or 1
  UsageError,   // what was wrong and where --help is, on standard error, exit 2
};

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  std::string DataDir;       // --data DIR; "" for the working directory
  bool ShippedData = false;  // --shipped: the data installed with Tarn
  bool OwnOrShipped =
      false;            // --own-or-shipped: the person's own desktop if made, else the shipped one
  std::string InitDir;  // --init DIR; "" with InitFolder: the person's own desktop
  DisplayRequest Display;  // --fullscreen, --scale N|fill
  std::string Error;       // what was wrong, for UsageError
};

// The arguments after the program name, read left to right. Nothing is touched.
CommandLine ReadCommandLine(const std::vector<std::string>& Args);

// Carries out the command line of the desktop program, the standard streams opened
// first: the exit code when it is to end at once, or nothing when start-up is to go
// on, in the data folder asked for and with RequestedDisplay set.
std::optional<int> TakeCommandLine(int Argc, char** Argv);
