#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "host/headless/headless.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "support/tarn_test.h"

void FuzzFailure(const std::string& Why) {
  std::fprintf(stderr, "\nfuzz failure: %s\n", Why.c_str());
  std::fflush(stderr);
  std::abort();
}

static std::filesystem::path ScratchPath;
// How the runs ended, printed when the fuzzer ends: a target that never reaches a
// report, or never returns, is a target that tests less than it seems to.
static std::map<std::string, uint64_t> Endings;

// With TARN_FUZZ_ENDINGS set, each process that fuzzes also writes its tally into a
// file of its own in that directory, so that a run in fork mode can add up what its
// jobs did. The parent of the jobs and the merging processes write none: the one
// runs no input, the others run the corpus again.
static void WriteEndingsFile(int Argc, char** Argv) {
  const char* Directory = std::getenv("TARN_FUZZ_ENDINGS");
  if (!Directory || !*Directory) return;
  for (int I = 1; I < Argc; ++I) {
    const std::string_view Arg = Argv[I];
    if (Arg.starts_with("-fork=") || Arg.starts_with("-merge_inner=")) return;
  }
  const std::string Path = std::string(Directory) + "/" + std::to_string(getpid());
  if (FILE* Out = std::fopen(Path.c_str(), "w")) {
    for (const auto& [How, Count] : Endings)
      std::fprintf(Out, "%llu\t%s\n", (unsigned long long)Count, How.c_str());
    std::fclose(Out);
  }
}

static int SavedArgc;
static char** SavedArgv;

void MakeFuzzScratch(int* Argc, char*** Argv) {
  SavedArgc = *Argc;
  SavedArgv = *Argv;
  std::string Templ = (std::filesystem::temp_directory_path() / "tarn-fuzz-XXXXXX").string();
  if (!mkdtemp(Templ.data())) FuzzFailure("cannot make a scratch directory");
  ScratchPath = Templ;
  // Removed when the fuzzer ends normally; a crash leaves it for a look.
  std::atexit([] {
    std::error_code Ignored;
    std::filesystem::remove_all(ScratchPath, Ignored);
    std::fprintf(stderr, "how the runs ended:\n");
    for (const auto& [How, Count] : Endings)
      std::fprintf(stderr, "  %10llu  %s\n", (unsigned long long)Count, How.c_str());
    WriteEndingsFile(SavedArgc, SavedArgv);
  });
}

const std::filesystem::path& FuzzScratch() { return ScratchPath; }

namespace {

// The time every watched path is given: 1 January 2000.
constexpr timespec WatchTime = {946684800, 0};

struct Watched {
  std::string Name;  // relative to the scratch directory
  bool Directory;
  off_t Size;  // files only
};
std::vector<Watched> WatchList;

bool SetWatchTime(const std::string& Name) {
  const timespec Times[2] = {{0, UTIME_OMIT}, WatchTime};
  return utimensat(AT_FDCWD, (ScratchPath / Name).c_str(), Times, 0) == 0;
}

}  // namespace

void WriteFuzzFile(const std::string& Name, const uint8_t* Data, size_t Size) {
  const std::string Path = ScratchPath / Name;
  // Over the old bytes, then cut to size: emptying a file first would have the
  // host flush it to disk at its closing, on every input.
  const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (Fd < 0) FuzzFailure("cannot open " + Name);
  size_t Done = 0;
  while (Done < Size) {
    const ssize_t Wrote = write(Fd, Data + Done, Size - Done);
    if (Wrote <= 0) FuzzFailure("cannot write " + Name);
    Done += size_t(Wrote);
  }
  if (ftruncate(Fd, off_t(Size)) != 0 || close(Fd) != 0) FuzzFailure("cannot write " + Name);
  if (!SetWatchTime(Name)) FuzzFailure("cannot set the time of " + Name);
  for (Watched& W : WatchList)
    if (W.Name == Name) W.Size = off_t(Size);
}

void WatchFuzzScratch() {
  WatchList.clear();
  WatchList.push_back({".", true, 0});
  for (const auto& E : std::filesystem::recursive_directory_iterator(ScratchPath)) {
    const std::string Name = std::filesystem::relative(E.path(), ScratchPath).string();
    const bool Directory = E.is_directory();
    WatchList.push_back({Name, Directory, Directory ? 0 : off_t(E.file_size())});
  }
  for (const Watched& W : WatchList)
    if (!SetWatchTime(W.Name)) FuzzFailure("cannot set the time of " + W.Name);
}

std::string FuzzScratchChange() {
  for (const Watched& W : WatchList) {
    struct stat St;
    if (stat((ScratchPath / W.Name).c_str(), &St) != 0) return W.Name + " was deleted";
    const bool Moved =
        St.st_mtim.tv_sec != WatchTime.tv_sec || St.st_mtim.tv_nsec != WatchTime.tv_nsec;
    if (W.Directory && Moved) return "an entry of " + W.Name + " was created, deleted or renamed";
    if (!W.Directory && (Moved || St.st_size != W.Size)) return W.Name + " was changed";
  }
  return "";
}

// Every message a fatal report may carry.
static const std::set<std::string>& ErrorMessages() {
  static const std::set<std::string> Messages = [] {
    std::set<std::string> M;
    for (int N = 1; N < 256; ++N)
      if (std::string T = ErrorText(int16_t(N)); T != "Unprintable error") M.insert(T);
    return M;
  }();
  return Messages;
}

static bool AnyFileOpen() {
  for (int16_t N = 1; N <= 255; ++N)
    if (FileIsOpen(N)) return true;
  return false;
}

FuzzOutcome RunFuzzInput(const std::function<void()>& Body) {
  ResetTarn();
  // Each input is a file as it stands, not one in the middle of a save: its
  // failures stop at once, so that every report is reached and checked.
  FailureGrace = 0;
  FuzzOutcome Out;
  const std::filesystem::path Previous = std::filesystem::current_path();
  std::filesystem::current_path(ScratchPath);
  std::optional<int> Code = RunToStop(Body);
  std::filesystem::current_path(Previous);
  const std::string& Console = HeadlessConsoleText;
  const bool Reported = Console.find(" in module TARN040  at address ") != std::string::npos;
  if (!Code) {
    if (Reported) FuzzFailure("a fatal report was written but the program went on");
    CloseAllFiles();  // a normal return may leave the palette file open, by design
    ++Endings["returned"];
    return Out;
  }
  Out.Stopped = true;
  if (*Code != 0) FuzzFailure("the program ended with exit code " + std::to_string(*Code));
  if (!Reported) FuzzFailure("the program ended without a fatal report: " + Console);
  Out.Message = LastFatalMessage();
  if (!ErrorMessages().count(Out.Message))
    FuzzFailure("the fatal report's message is not Tarn's: \"" + Out.Message + "\"");
  // The report is the last thing written, in one piece: CR LF, the line, CR LF.
  const std::string Tail = Out.Message + " in module TARN040  at address ";
  const size_t At = Console.rfind("\r\n" + Tail);
  bool WellFormed = At != std::string::npos && Console.size() == At + 2 + Tail.size() + 9 + 2;
  if (WellFormed) {
    const std::string Address = Console.substr(At + 2 + Tail.size());
    for (size_t I = 0; I < 9; ++I) {
      const char C = Address[I];
      WellFormed &= I == 4 ? C == ':' : (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F');
    }
    WellFormed &= Address.compare(9, 2, "\r\n") == 0;
  }
  if (!WellFormed) FuzzFailure("the fatal report is not well formed: " + Console);
  // What standard error gets besides: nothing, or one line that says where, with
  // the same message.
  const std::string& Place = HeadlessDiagnostics;
  if (!Place.empty() && (Place.rfind("tarn: ", 0) != 0 || Place.find('\n') != Place.size() - 1 ||
                         Place.find(": " + Out.Message) == std::string::npos))
    FuzzFailure("the line after the fatal report is not one line that says where: " + Place);
  if (AnyFileOpen()) FuzzFailure("a file is still open after the fatal report");
  ++Endings["stopped: " + Out.Message];
  return Out;
}
