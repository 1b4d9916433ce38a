#include "host/linux/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "host/linux/data_folder.h"
#include "host/linux/help.h"
#include "host/linux/init.h"

// ---- The language of every program's arguments ---------------------------------

bool Arguments::Has(const std::string& Name) const {
  return std::any_of(Options.begin(), Options.end(),
                     [&](const GivenOption& O) { return O.Name == Name; });
}

std::string Arguments::Last(const std::string& Name) const {
  for (auto It = Options.rbegin(); It != Options.rend(); ++It)
    if (It->Name == Name) return It->Value.value_or("");
  return "";
}

Arguments ReadArguments(const std::vector<std::string>& Args, const std::vector<OptionRule>& Rules) {
  Arguments Out;
  auto Refuse = [&](const std::string& Why) {
    Out.Error = Why;
    return Out;
  };
  bool OptionsEnded = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnded || Arg == "-" || Arg.empty() || Arg[0] != '-') {
      Out.Operands.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    std::string Name = Arg;
    std::optional<std::string> Value;
    // --name=value as well as --name value
    if (const size_t Eq = Name.find('='); Name.rfind("--", 0) == 0 && Eq != std::string::npos) {
      Value = Name.substr(Eq + 1);
      Name.resize(Eq);
    }
    const auto Rule = std::find_if(Rules.begin(), Rules.end(),
                                   [&](const OptionRule& R) { return R.Name == Name; });
    if (Rule == Rules.end()) return Refuse("unknown option '" + Name + "'");
    if (Rule->Value == OptionRule::NoValue && Value) return Refuse(Name + " takes no value");
    if (!Value && Rule->Value == OptionRule::NeedsValue) {
      if (I + 1 >= Args.size()) return Refuse(Name + " needs " + Rule->Needs);
      Value = Args[++I];
    }
    if (!Value && Rule->Value == OptionRule::OptionalValue && I + 1 < Args.size()) {
      const std::string& Next = Args[I + 1];
      if (Next == "-" || (!Next.empty() && Next[0] != '-')) Value = Args[++I];
    }
    if (Value && Value->empty()) return Refuse(Name + " needs " + Rule->Needs);
    Out.Options.push_back({Name, Value});
  }
  return Out;
}

int UsageFailure(const std::string& Program, const std::string& What) {
  std::cerr << Program << ": " << What << "\nTry '" << Program << " --help' for more information.\n";
  return 2;
}

std::string FileFailure(const std::string& Path, int Errno) {
  return Path + ": " + std::strerror(Errno);
}

bool ReadNamedFile(const std::string& Path, std::string& Bytes, std::string& Why) {
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat St;
  if (Fd < 0 || ::fstat(Fd, &St) != 0) {
    Why = FileFailure(Path, errno);
    if (Fd >= 0) ::close(Fd);
    return false;
  }
  if (!S_ISREG(St.st_mode)) {
    Why = Path + (S_ISDIR(St.st_mode) ? ": a folder, not a file" : ": not a plain file");
    ::close(Fd);
    return false;
  }
  Bytes.clear();
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Why = FileFailure(Path, errno);
      ::close(Fd);
      return false;
    }
    if (Got == 0) break;
    Bytes.append(Buffer, size_t(Got));
  }
  ::close(Fd);
  return true;
}

namespace {

// "16", not "+16", "1.0" or "0x10": a whole number written plainly.
std::optional<int> ReadScale(const std::string& Text) {
  if (Text.empty() || Text.size() > 3) return std::nullopt;
  if (!std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
    return std::nullopt;
  const int N = std::stoi(Text);
  if (N < 1 || N > 16) return std::nullopt;
  return N;
}

CommandLine Refused(const std::string& Why) {
  CommandLine C;
  C.Action = CommandAction::UsageError;
  C.Error = Why;
  return C;
}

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
  for (const char* Name : {"--data", "--shipped", "--own-or-shipped"})
    if (Given.Has(Name)) Folders.push_back(Name);
  if (Folders.size() > 1) return Refused(Folders[0] + " and " + Folders[1] + " exclude each other");
  const bool Init = Given.Has("--init");
  if (Init && (!Folders.empty() || Given.Has("--fullscreen") || Given.Has("--scale")))
    return Refused(C.InitDir.empty() ? "--init takes no other option"
                                     : "--init DIR takes no other option");
  if (Given.Has("--help") || Given.Has("-h")) C.Action = CommandAction::ShowHelp;
  else if (Given.Has("--version")) C.Action = CommandAction::ShowVersion;
  else if (Init) C.Action = CommandAction::InitFolder;
  return C;
}

std::string ShellWord(const std::string& Word) {
  const bool Plain = !Word.empty() && std::all_of(Word.begin(), Word.end(), [](char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
           (C != 0 && std::strchr("/._-+,:@%", C));
  });
  if (Plain) return Word;
  std::string Quoted = "'";
  for (char C : Word) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

void OpenClosedStandardStreams() {
  for (int Stream = 0; Stream <= 2; ++Stream) {
    if (::fcntl(Stream, F_GETFD) != -1 || errno != EBADF) continue;
    // A new descriptor takes the lowest free number: this one, as those below it are open.
    ::open("/dev/null", Stream == 0 ? O_RDONLY : O_WRONLY);
  }
}

std::optional<int> TakeCommandLine(int Argc, char** Argv) {
  OpenClosedStandardStreams();
  const CommandLine C = ReadCommandLine(std::vector<std::string>(Argv + 1, Argv + Argc));
  const std::string Program = Argc > 0 && std::strchr(Argv[0], '/') ? Argv[0] : "tarn";
  switch (C.Action) {
    case CommandAction::UsageError:
      return UsageFailure("tarn", C.Error);
    case CommandAction::ShowHelp:
      return ShowHelp();
    case CommandAction::ShowVersion:
      std::cout << VersionLine("tarn");
      return 0;
    case CommandAction::InitFolder:
      return InitAsAsked(C.InitDir, Program);
    case CommandAction::Run:
      break;
  }
  if (const std::optional<int> End = EnterDataFolder(C)) return End;
  RequestedDisplay = C.Display;
  return std::nullopt;
}
