/*
 * Turns the program's arguments into a CommandLine and then carries it out. ReadCommandLine only
 * decides: it has the arguments split by TarnRules, fills in the options and checks which may
 * stand together, and any refusal comes back as a UsageError. TakeCommandLine does the work, and
 * its result tells the caller either to exit with a code or to go on with start-up.
 */
#include "host/linux/command_line.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "host/linux/data_folder.h"
#include "host/linux/help.h"
#include "host/linux/init.h"
#include "host/linux/standard_streams.h"

namespace {

// "16", not "+16", "1.0" or "0x10": a whole number written plainly.
std::optional<int> ReadScale(const std::string& Text) {
  // At most three digits reach std::stoi, so it cannot overflow and throw. Leading zeros pass
  // within that length: "016" gives 16, "0016" is refused.
  if (Text.empty() || Text.size() > 3) return std::nullopt;
  if (!std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
    return std::nullopt;
  const int N = std::stoi(Text);
  if (N < 1 || N > 16) return std::nullopt;
  return N;
}

// Starts from a fresh CommandLine, so that options already read do not travel with the error.
CommandLine Refused(const std::string& Why) {
  CommandLine C;
  C.Action = CommandAction::UsageError;
  C.Error = Why;
  return C;
}

// ReadCommandLine dereferences the values of --data and --scale unchecked, relying on NeedsValue
// here; --init may come without one and is read with a fallback.
const std::vector<OptionRule> TarnRules = {
    {"--data", OptionRule::NeedsValue, "a folder"},
    {"--init", OptionRule::OptionalValue, "a folder"},
    {"--scale", OptionRule::NeedsValue, "N or fill"},
    {"--shipped"},
    {"--own-or-shipped"},
    {"--fullscreen"},
    {"--help"},
    {"-h"},
    {"--version"},
};

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& Args) {
  const Arguments Given = ReadArguments(Args, TarnRules);
  if (!Given.Error.empty()) return Refused(Given.Error);
  if (!Given.Operands.empty())
    return Refused("unexpected argument \"" + Given.Operands[0] +
                   "\" (a data folder is given with --data)");
  CommandLine C;
  for (const GivenOption& O : Given.Options) {
    if (O.Name == "--data") C.DataDir = *O.Value;
    else if (O.Name == "--init") C.InitDir = O.Value.value_or("");
    else if (O.Name == "--shipped") C.ShippedData = true;
    else if (O.Name == "--own-or-shipped") C.OwnOrShipped = true;
    else if (O.Name == "--fullscreen") C.Display.FullScreen = true;
    else if (O.Name == "--scale") {
      if (*O.Value == "fill") {
        C.Display.Scaling = DisplayScaling::Fill;
        C.Display.Scale = 0;
      } else if (const std::optional<int> N = ReadScale(*O.Value)) {
        C.Display.Scaling = DisplayScaling::Sharp;
        C.Display.Scale = *N;
      } else {
        return Refused("--scale takes a whole number from 1 to 16, or fill, not \"" + *O.Value +
                       "\"");
      }
    }
  }
  // One data folder at most.
  std::vector<std::string> Folders;
  // Collected in this fixed order, not as typed: "--shipped --data X" is reported as "--data and
  // --shipped". Each name goes in once, so an option never conflicts with itself.
  for (const char* Name : {"--data", "--shipped", "--own-or-shipped"})
    if (Given.Has(Name)) Folders.push_back(Name);
  if (Folders.size() > 1) return Refused(Folders[0] + " and " + Folders[1] + " exclude each other");
  const bool Init = Given.Has("--init");
  if (Init && (!Folders.empty() || Given.Has("--fullscreen") || Given.Has("--scale")))
    return Refused(C.InitDir.empty() ? "--init takes no other option"
                                     : "--init DIR takes no other option");
  // Chosen after the refusals above, so "--help --scale 99" is still a usage error. Help wins over
  // version, and both win over --init.
  if (Given.Has("--help") || Given.Has("-h")) C.Action = CommandAction::ShowHelp;
  else if (Given.Has("--version")) C.Action = CommandAction::ShowVersion;
  else if (Init) C.Action = CommandAction::InitFolder;
  return C;
}

std::optional<int> TakeCommandLine(int Argc, char** Argv) {
  // Comes before anything is printed or opened: a new file takes the lowest free descriptor, so
  // with standard output closed it could receive the program's messages.
  OpenClosedStandardStreams();
  const CommandLine C = ReadCommandLine(std::vector<std::string>(Argv + 1, Argv + Argc));
  const std::string Program = Argc > 0 && std::strchr(Argv[0], '/') ? Argv[0] : "tarn";
  switch (C.Action) {
    case CommandAction::UsageError: return UsageFailure("tarn", C.Error);
    case CommandAction::ShowHelp: return ShowHelp();
    case CommandAction::ShowVersion: std::cout << VersionLine("tarn"); return 0;
    case CommandAction::InitFolder: return InitAsAsked(C.InitDir, Program);
    case CommandAction::Run: break;
  }
  // When the folder cannot be entered, its exit code is passed on and RequestedDisplay stays
  // untouched.
  if (const std::optional<int> End = EnterDataFolder(C)) return End;
  RequestedDisplay = C.Display;
  return std::nullopt;
}
