#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/headless.h"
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

void MakeFuzzScratch() {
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
  bool Created = access(Path.c_str(), F_OK) != 0;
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
  // A file made anew changed its directory.
  const std::string Directory = std::filesystem::path(Name).parent_path().string();
  if (Created && !SetWatchTime(Directory.empty() ? "." : Directory))
    FuzzFailure("cannot set the time of the directory of " + Name);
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

std::string FuzzScratchChange(std::initializer_list<std::string> Except) {
  for (const Watched& W : WatchList) {
    if (std::find(Except.begin(), Except.end(), W.Name) != Except.end()) continue;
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
