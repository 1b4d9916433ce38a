#include "host/linux/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace fs = std::filesystem;

// The build passes these in: the version, where the data lies from the installed
// program (PREFIX/bin to PREFIX/share/tarn), and the build and source trees, so that
// a program not yet installed finds the data too.
#ifndef TARN_VERSION
#define TARN_VERSION "0"
#endif
#ifndef TARN_DATA_FROM_BIN
#define TARN_DATA_FROM_BIN "../share/tarn"
#endif

const char* const TarnVersion = TARN_VERSION;

const char* const TarnUsage =
    "usage: tarn [--data DIR | --shipped] [--fullscreen] [--scale N|fill]\n"
    "       tarn --init DIR\n"
    "       tarn --help | --version\n";

const char* const TarnHelp =
    "\n"
    "Starts the desktop. It reads its data files (defpal.tcr, info.twc, app2.twc and\n"
    "fonts/) from the working directory, or from the folder named:\n"
    "  --data DIR     the folder DIR, as if Tarn were started there\n"
    "  --shipped      the data installed with Tarn, read-only\n"
    "  --fullscreen   open full screen (Alt+Enter switches back and forth)\n"
    "  --scale N      open the window at N times 640 x 480, N from 1 to 16\n"
    "                 (the default is the largest whole factor that fits the screen)\n"
    "  --scale fill   fill the window at any factor, the picture's shape kept\n"
    "\n"
    "  --init DIR     make a desktop of your own to edit: copy the shipped data into\n"
    "                 DIR, a new or empty folder, then start it with tarn --data DIR\n"
    "  --help         show this and end\n"
    "  --version      show the version and end\n"
    "\n"
    "Esc ends the desktop. Exit code: 0 when the desktop ends (by Esc or with its\n"
    "report on standard output), 1 when DIR cannot be used, 2 for a usage error.\n";

std::string VersionLine(const std::string& Program) {
  return Program + " " + TarnVersion + "\n";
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

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& Args) {
  CommandLine C;
  bool Help = false, Version = false, Init = false, Scale = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    std::string Name = Args[I];
    std::optional<std::string> Value;
    // --name=value as well as --name value
    if (const size_t Eq = Name.find('='); Name.rfind("--", 0) == 0 && Eq != std::string::npos) {
      Value = Name.substr(Eq + 1);
      Name.resize(Eq);
    }
    const bool TakesValue = Name == "--data" || Name == "--init" || Name == "--scale";
    const bool Flag = Name == "--help" || Name == "-h" || Name == "--version" ||
                      Name == "--fullscreen" || Name == "--shipped";
    if (!TakesValue && !Flag) {
      if (Name.size() > 1 && Name[0] == '-') return Refused("unknown option " + Name);
      return Refused("unexpected argument \"" + Name + "\" (a data folder is given with --data)");
    }
    if (Flag && Value) return Refused(Name + " takes no value");
    if (TakesValue && !Value) {
      if (I + 1 >= Args.size())
        return Refused(Name + (Name == "--scale" ? " needs N or fill" : " needs a folder"));
      Value = Args[++I];
    }

    if (Name == "--help" || Name == "-h") Help = true;
    else if (Name == "--version") Version = true;
    else if (Name == "--fullscreen") C.Display.FullScreen = true;
    else if (Name == "--shipped") C.ShippedData = true;
    else if (Name == "--data" || Name == "--init") {
      if (Value->empty()) return Refused(Name + " needs a folder");
      (Name == "--data" ? C.DataDir : C.InitDir) = *Value;
      Init = Init || Name == "--init";
    } else {  // --scale
      Scale = true;
      if (*Value == "fill") {
        C.Display.Scaling = DisplayScaling::Fill;
        C.Display.Scale = 0;
      } else if (const std::optional<int> N = ReadScale(*Value)) {
        C.Display.Scaling = DisplayScaling::Sharp;
        C.Display.Scale = *N;
      } else {
        return Refused("--scale takes a whole number from 1 to 16, or fill, not \"" + *Value +
                       "\"");
      }
    }
  }
  if (!C.DataDir.empty() && C.ShippedData)
    return Refused("--data and --shipped exclude each other");
  if (Init && (!C.DataDir.empty() || C.ShippedData || C.Display.FullScreen || Scale))
    return Refused("--init DIR takes no other option");
  if (Help) C.Action = CommandAction::ShowHelp;
  else if (Version) C.Action = CommandAction::ShowVersion;
  else if (Init) C.Action = CommandAction::InitFolder;
  return C;
}

namespace {

// The folder of the running program.
fs::path ProgramFolder() {
  std::error_code Err;
  return fs::read_symlink("/proc/self/exe", Err).parent_path();
}

// Where an installed program's data lies.
fs::path InstalledDataPlace() {
  return (ProgramFolder() / TARN_DATA_FROM_BIN).lexically_normal();
}

std::string NoShippedData() {
  return "tarn: cannot find the shipped data: there is no " +
         (InstalledDataPlace() / "defpal.tcr").string() + "\n";
}

}  // namespace

std::optional<fs::path> FindShippedData() {
  std::error_code Err;
  const fs::path Installed = InstalledDataPlace();
  if (fs::is_regular_file(Installed / "defpal.tcr", Err)) return Installed;
#if defined(TARN_BINARY_DIR) && defined(TARN_SOURCE_DIR)
  // Only a program still in its build tree looks into the source tree.
  if (fs::equivalent(ProgramFolder(), TARN_BINARY_DIR, Err))
    return fs::path(TARN_SOURCE_DIR) / "data";
#endif
  return std::nullopt;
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

namespace {

// One file copied into a file that must not exist yet, and made the person's own
// to edit; on a failure nothing of it is left.
bool CopyDataFile(const fs::path& From, const fs::path& To, std::string& Why) {
  std::error_code E;
  if (fs::copy_file(From, To, fs::copy_options::none, E))
    fs::permissions(To, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, E);
  if (!E) return true;
  Why = To.string() + ": " + E.message();
  std::error_code Ignored;
  if (E != std::errc::file_exists) fs::remove(To, Ignored);
  return false;
}

}  // namespace

int InitDataFolder(const std::string& Dir, const fs::path& From, const std::string& Program,
                   std::ostream& Out, std::ostream& Err) {
  const fs::path To(Dir);
  std::error_code E;
  const fs::file_status Status = fs::status(To, E);
  if (E && E != std::errc::no_such_file_or_directory) {
    Err << "tarn: " << Dir << ": " << E.message() << "\n";
    return 1;
  }
  if (fs::exists(Status)) {
    if (!fs::is_directory(Status)) {
      Err << "tarn: " << Dir << " is not a folder; --init makes a new folder or fills an "
          << "empty one, so nothing was changed\n";
      return 1;
    }
    const bool Empty = fs::is_empty(To, E);
    if (E) {
      Err << "tarn: " << Dir << ": " << E.message() << "\n";
      return 1;
    }
    if (!Empty) {
      Err << "tarn: " << Dir << " is not empty; --init fills only a new or empty folder, "
          << "so nothing was changed\n";
      return 1;
    }
  }

  // Everything to copy, listed before anything is made (DIR may lie inside From).
  std::vector<std::pair<fs::path, bool>> Entries;  // relative path, is a folder
  for (auto It = fs::recursive_directory_iterator(From, E); !E && It != fs::end(It);
       It.increment(E)) {
    const fs::path Rel = It->path().lexically_relative(From);
    if (It->is_directory(E)) Entries.emplace_back(Rel, true);
    else if (It->is_regular_file(E)) Entries.emplace_back(Rel, false);
  }
  if (E || Entries.empty()) {
    Err << "tarn: cannot read the shipped data in " << From.string()
        << (E ? ": " + E.message() : std::string(": it is empty")) << "\n";
    return 1;
  }
  std::sort(Entries.begin(), Entries.end());

  // What this run made, to be removed again, newest first, when a step fails.
  std::vector<fs::path> Made;
  auto Undo = [&](const std::string& Why) {
    for (auto It = Made.rbegin(); It != Made.rend(); ++It) {
      std::error_code Ignored;
      fs::remove(*It, Ignored);
    }
    Err << "tarn: cannot make the desktop in " << Dir << ": " << Why << "; nothing was kept\n";
    return 1;
  };
  if (!fs::exists(Status)) {
    // The folder and any missing parents, outermost first.
    std::vector<fs::path> Missing;
    for (fs::path P = fs::absolute(To, E).lexically_normal(); !P.empty() && !fs::exists(P, E);
         P = P.parent_path()) {
      if (P.has_filename()) Missing.push_back(P);
      if (P == P.parent_path()) break;
    }
    for (auto It = Missing.rbegin(); It != Missing.rend(); ++It) {
      if (!fs::create_directory(*It, E) || E)
        return Undo(It->string() + ": " + (E ? E.message() : std::string("already there")));
      Made.push_back(*It);
    }
  }
  for (const auto& [Rel, IsFolder] : Entries) {
    const fs::path Target = To / Rel;
    if (IsFolder) {
      if (!fs::create_directory(Target, E) || E)
        return Undo(Target.string() + ": " + (E ? E.message() : std::string("already there")));
    } else {
      std::string Why;
      if (!CopyDataFile(From / Rel, Target, Why)) return Undo(Why);
    }
    Made.push_back(Target);
  }

  Out << "tarn: made a desktop of your own in " << Dir << ", a copy of " << From.string() << ":\n";
  for (const auto& [Rel, IsFolder] : Entries)
    if (!IsFolder) Out << "  " << (To / Rel).string() << "\n";
  // The tools are installed beside the desktop; name them as the person named it.
  const size_t Slash = Program.rfind('/');
  const std::string Check =
      (Slash == std::string::npos ? "" : Program.substr(0, Slash + 1)) + "tarn-check";
  Out << "Start it with:\n  " << ShellWord(Program) << " --data " << ShellWord(Dir) << "\n"
      << "Change its files as you like, even while it runs; " << ShellWord(Check) << " "
      << ShellWord(Dir) << " reports mistakes.\n";
  return 0;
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
      std::cerr << "tarn: " << C.Error << "\n" << TarnUsage << "(tarn --help tells more)\n";
      return 2;
    case CommandAction::ShowHelp: {
      std::cout << TarnUsage << TarnHelp;
      if (const std::optional<fs::path> Shipped = FindShippedData())
        std::cout << "\nThe shipped data: " << Shipped->string() << "\n";
      return 0;
    }
    case CommandAction::ShowVersion:
      std::cout << VersionLine("tarn");
      return 0;
    case CommandAction::InitFolder: {
      const std::optional<fs::path> Shipped = FindShippedData();
      if (!Shipped) {
        std::cerr << NoShippedData();
        return 1;
      }
      return InitDataFolder(C.InitDir, *Shipped, Program, std::cout, std::cerr);
    }
    case CommandAction::Run:
      break;
  }
  std::string Dir = C.DataDir;
  if (C.ShippedData) {
    const std::optional<fs::path> Shipped = FindShippedData();
    if (!Shipped) {
      std::cerr << NoShippedData();
      return 1;
    }
    Dir = Shipped->string();
  }
  if (!Dir.empty() && ::chdir(Dir.c_str()) != 0) {
    const int Why = errno;
    std::cerr << "tarn: " << Dir << ": cannot enter the folder (" << std::strerror(Why) << ")";
    if (Why == ENOENT) std::cerr << "; tarn --init " << ShellWord(Dir) << " makes one";
    std::cerr << "\n";
    return 1;
  }
  RequestedDisplay = C.Display;
  return std::nullopt;
}
