// The data folder the desktop reads: found (--shipped, --own-or-shipped) and entered.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "host/linux/command_line.h"

// The data installed with Tarn: PREFIX/share/tarn beside the running program's
// PREFIX/bin, or, for a program in the build tree, the source tree's data/.
std::optional<std::filesystem::path> FindShippedData();

// Where the person's own desktop lies: $XDG_DATA_HOME/tarn, or
// ~/.local/share/tarn when XDG_DATA_HOME is unset, empty or relative (the XDG
// rules); nothing when there is no home folder to go by either.
std::optional<std::filesystem::path> OwnDataPlace();
// The folder --own-or-shipped starts the desktop in: the person's own desktop when
// anything stands at its place (a broken one stops with its report, as any does),
// else the shipped data.
std::optional<std::filesystem::path> OwnOrShippedData();
// The line said, on standard error, when the shipped data cannot be found.
std::string NoShippedData();

// Enters the data folder the command line asks for (none: the working directory
// stays), and names it for the line that says where a fault lies. The exit code
// when it cannot, its reason said on standard error; nothing when start-up is to
// go on.
std::optional<int> EnterDataFolder(const CommandLine& C);
