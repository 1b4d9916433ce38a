#include "host/linux/init.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "host/linux/data_folder.h"
#include "host/linux/named_files.h"
#include "host/linux/options.h"

namespace fs = std::filesystem;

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
  int Failed = 0;  // errno of the first failure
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
  else Out << "Start it with:\n  " << ShellWord(Program) << " --data " << ShellWord(Dir) << "\n";
  Out << "Change its files as you like, even while it runs; " << ShellWord(Check) << " "
      << ShellWord(Dir) << " reports mistakes.\n";
  return 0;
}

int InitAsAsked(const std::string& InitDir, const std::string& Program) {
  const std::optional<fs::path> Shipped = FindShippedData();
  if (!Shipped) {
    std::cerr << NoShippedData();
    return 1;
  }
  if (!InitDir.empty()) return InitDataFolder(InitDir, *Shipped, Program, std::cout, std::cerr);
  const std::optional<fs::path> Own = OwnDataPlace();
  if (!Own) {
    std::cerr << "tarn: cannot tell where your own desktop goes: neither XDG_DATA_HOME nor "
                 "HOME names a folder; name one with --init DIR\n";
    return 1;
  }
  return InitDataFolder(Own->string(), *Shipped, Program, std::cout, std::cerr, true);
}
