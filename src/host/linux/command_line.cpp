#include "host/linux/command_line.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/fault_place.h"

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
    "usage: tarn [--data DIR | --shipped | --own-or-shipped] [--fullscreen] [--scale N|fill]\n"
    "       tarn --init [DIR]\n"
    "       tarn --help | --version\n";

const char* const TarnHelp =
    "\n"
    "Starts the desktop. It reads its data files (defpal.tcr, info.twc, app2.twc and\n"
    "fonts/) from the folder it is started in, or from the folder named:\n"
    "  --data DIR     the folder DIR, as if Tarn were started there\n"
    "  --shipped      the data installed with Tarn, read-only\n"
    "  --own-or-shipped\n"
    "                 your own desktop (below) when you have made one, else the\n"
    "                 shipped data; the menu entry starts Tarn so\n"
    "  --fullscreen   open full screen (Alt+Enter switches back and forth)\n"
    "  --scale N      open the window at N times 640 x 480, N from 1 to 16\n"
    "                 (the default is the largest whole factor that fits the screen)\n"
    "  --scale fill   fill the window at any factor, the picture's shape kept\n"
    "\n"
    "  --init DIR     make a desktop of your own to edit: copy the shipped data into\n"
    "                 DIR, a new or empty folder, then start it with tarn --data DIR\n"
    "  --init         the same into your own desktop's folder, $XDG_DATA_HOME/tarn\n"
    "                 (~/.local/share/tarn when XDG_DATA_HOME is not set), which\n"
    "                 tarn --own-or-shipped and the menu entry then start\n"
    "  --help         show this and end\n"
    "  --version      show the version and end\n"
    "\n"
    "Esc ends the desktop. F12 writes the picture as a PNG into your pictures folder\n"
    "(xdg-user-dir PICTURES, else your home folder), the only file the desktop ever\n"
    "writes. When the desktop stops with its report, a line on standard error says\n"
    "which file, and in which data folder, the fault lies in.\n"
    "A value is given as --data DIR or as --data=DIR; -- ends the options.\n"
    "Exit code: 0 when the desktop ends (by Esc or with its report on standard\n"
    "output), 1 when a file or folder cannot be used (one line on standard error\n"
    "names it and says why), 2 for a usage error.\n";

std::string VersionLine(const std::string& Program) {
  return Program + " " + TarnVersion + "\n";
}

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
  // A program still in its build folder (CMake's cache beside it) takes the data/
  // there, which CMake links to the source tree's: no build path is compiled in.
  const fs::path Built = ProgramFolder();
  if (fs::is_regular_file(Built / "CMakeCache.txt", Err) &&
      fs::is_regular_file(Built / "data" / "defpal.tcr", Err))
    if (fs::path Data = fs::canonical(Built / "data", Err); !Err) return Data;
  return std::nullopt;
}

std::optional<fs::path> OwnDataPlace() {
  // XDG: a relative XDG_DATA_HOME is as good as none.
  if (const char* Data = std::getenv("XDG_DATA_HOME"); Data && Data[0] == '/')
    return fs::path(Data) / "tarn";
  const char* Home = std::getenv("HOME");
  if (!Home || Home[0] != '/') {
    const passwd* Me = ::getpwuid(::getuid());
    Home = Me && Me->pw_dir && Me->pw_dir[0] == '/' ? Me->pw_dir : nullptr;
  }
  if (!Home) return std::nullopt;
  return fs::path(Home) / ".local/share/tarn";
}

std::optional<fs::path> OwnOrShippedData() {
  // Anything at the place is the person's desktop, even a broken one: starting the
  // shipped desktop instead would hide that theirs is broken.
  struct stat St;
  if (const std::optional<fs::path> Own = OwnDataPlace(); Own && ::lstat(Own->c_str(), &St) == 0)
    return Own;
  return FindShippedData();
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

// Writes all of Size bytes, however many calls that takes; false with errno set.
bool WriteAll(int Fd, const char* Bytes, size_t Size) {
  while (Size > 0) {
    const ssize_t Done = ::write(Fd, Bytes, Size);
    if (Done < 0 && errno == EINTR) continue;
    if (Done < 0) return false;
    if (Done == 0) {  // no progress and no reason: the disk takes no more
      errno = ENOSPC;
      return false;
    }
    Bytes += Done;
    Size -= size_t(Done);
  }
  return true;
}

// One file copied into a file that must not exist yet (so that it is this call's
// own), readable and writable by the person; on a failure it is removed again.
// Each write, the flush to the disk and the close is checked: a disk that fills
// says so ("No space left on device", "Disk quota exceeded") on the file it
// filled on, rather than in a general "Input/output error" after the fact.
bool CopyDataFile(const fs::path& From, const fs::path& To, std::string& Why) {
  const int In = ::open(From.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0) {
    Why = FileFailure(From.string(), errno);
    return false;
  }
  struct stat St;
  const mode_t Mode = ::fstat(In, &St) == 0 ? ((St.st_mode & 0777) | S_IRUSR | S_IWUSR) : 0644;
  const int Out = ::open(To.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
  if (Out < 0) {
    Why = FileFailure(To.string(), errno);
    ::close(In);
    return false;
  }
  int Failed = 0;            // errno of the first failure
  std::string FailedOn = To.string();
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = ::read(In, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Failed = errno, FailedOn = From.string();
      break;
    }
    if (Got == 0) break;
    if (!WriteAll(Out, Buffer, size_t(Got))) {
      Failed = errno;
      break;
    }
  }
  // O_CREAT applies the umask; the person's own copy is theirs to edit all the same.
  if (!Failed && ::fchmod(Out, Mode) != 0) Failed = errno;
  // A file system that takes writes into its cache reports a full disk only here.
  if (!Failed && ::fsync(Out) != 0 && errno != EINVAL && errno != EROFS) Failed = errno;
  if (::close(Out) != 0 && !Failed && errno != EINTR) Failed = errno;
  ::close(In);
  if (!Failed) return true;
  Why = FileFailure(FailedOn, Failed);
  ::unlink(To.c_str());
  return false;
}

}  // namespace

int InitDataFolder(const std::string& Dir, const fs::path& From, const std::string& Program,
                   std::ostream& Out, std::ostream& Err, bool Own) {
  const fs::path To(Dir);
  std::error_code E;
  const fs::file_status Status = fs::status(To, E);
  if (E && E != std::errc::no_such_file_or_directory) {
    Err << "tarn: " << FileFailure(Dir, E.value()) << "\n";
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
      Err << "tarn: " << FileFailure(Dir, E.value()) << "\n";
      return 1;
    }
    if (!Empty) {
      Err << "tarn: " << Dir << " is not empty; --init fills only a new or empty folder, "
          << "so nothing was changed\n";
      if (Own)
        Err << "tarn: it is your own desktop already: " << ShellWord(Program)
            << " --own-or-shipped starts it\n";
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
    Err << "tarn: " << (E ? FileFailure(From.string(), E.value()) : From.string() + ": empty")
        << " (the shipped data --init copies)\n";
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
    Err << "tarn: " << Why << " (making the desktop in " << Dir << "; nothing was kept)\n";
    return 1;
  };
  // A folder of this run's own: one that was there already is never taken for it.
  auto MakeFolder = [&](const fs::path& Folder) {
    if (::mkdir(Folder.c_str(), 0777) == 0) return true;
    Undo(FileFailure(Folder.string(), errno));
    return false;
  };
  if (!fs::exists(Status)) {
    // The folder and any missing parents, outermost first, named as given.
    std::vector<fs::path> Missing;
    for (fs::path P = To.lexically_normal(); !P.empty(); P = P.parent_path()) {
      struct stat St;
      if (::stat(P.c_str(), &St) == 0) break;
      if (P.has_filename()) Missing.push_back(P);
      if (P == P.parent_path()) break;
    }
    for (auto It = Missing.rbegin(); It != Missing.rend(); ++It) {
      if (!MakeFolder(*It)) return 1;
      Made.push_back(*It);
    }
  }
  for (const auto& [Rel, IsFolder] : Entries) {
    const fs::path Target = To / Rel;
    if (IsFolder) {
      if (!MakeFolder(Target)) return 1;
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
  if (Own)
    Out << "It is your own desktop: \"Tarn\" in the application menu starts it, and so does\n  "
        << ShellWord(Program) << " --own-or-shipped\n";
  else
    Out << "Start it with:\n  " << ShellWord(Program) << " --data " << ShellWord(Dir) << "\n";
  Out << "Change its files as you like, even while it runs; " << ShellWord(Check) << " "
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
      return UsageFailure("tarn", C.Error);
    case CommandAction::ShowHelp: {
      std::cout << TarnUsage << TarnHelp << "\n";
      if (const std::optional<fs::path> Own = OwnDataPlace()) {
        struct stat St;
        std::cout << "Your own desktop: " << Own->string()
                  << (::lstat(Own->c_str(), &St) == 0 ? "" : " (not made yet)") << "\n";
      }
      if (const std::optional<fs::path> Shipped = FindShippedData())
        std::cout << "The shipped data: " << Shipped->string() << "\n";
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
      if (!C.InitDir.empty())
        return InitDataFolder(C.InitDir, *Shipped, Program, std::cout, std::cerr);
      const std::optional<fs::path> Own = OwnDataPlace();
      if (!Own) {
        std::cerr << "tarn: cannot tell where your own desktop goes: neither XDG_DATA_HOME nor "
                     "HOME names a folder; name one with --init DIR\n";
        return 1;
      }
      return InitDataFolder(Own->string(), *Shipped, Program, std::cout, std::cerr, true);
    }
    case CommandAction::Run:
      break;
  }
  std::string Dir = C.DataDir;
  if (C.ShippedData || C.OwnOrShipped) {
    const std::optional<fs::path> Found = C.ShippedData ? FindShippedData() : OwnOrShippedData();
    if (!Found) {
      std::cerr << NoShippedData();
      return 1;
    }
    Dir = Found->string();
  }
  if (!Dir.empty() && ::chdir(Dir.c_str()) != 0) {
    const int Why = errno;
    std::cerr << "tarn: " << Dir << ": cannot enter the folder (" << std::strerror(Why) << ")";
    if (Why == ENOENT && !C.OwnOrShipped) std::cerr << "; tarn --init " << ShellWord(Dir) << " makes one";
    std::cerr << "\n";
    return 1;
  }
  // The desktop runs in a folder the person did not start it in: the line that
  // says where a fault lies names the folder, so that they know which desktop.
  NamedDataFolder = Dir;
  RequestedDisplay = C.Display;
  return std::nullopt;
}
