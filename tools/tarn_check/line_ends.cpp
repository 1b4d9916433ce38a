#include "tarn_check/line_ends.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

size_t MendBlock(const char* In, size_t Size, bool& AfterCr, char* Out) {
  size_t Put = 0;
  for (size_t I = 0; I < Size; ++I) {
    if (In[I] == '\n' && !AfterCr) Out[Put++] = '\r';
    Out[Put++] = In[I];
    AfterCr = In[I] == '\r';
  }
  return Put;
}

std::string WithCrLfLineEnds(const std::string& Bytes, size_t& Mended) {
  std::string Out(2 * Bytes.size(), '\0');
  bool AfterCr = false;
  Out.resize(MendBlock(Bytes.data(), Bytes.size(), AfterCr, Out.data()));
  Mended = Out.size() - Bytes.size();
  return Out;
}

int MendExitCode(MendOutcome Outcome) {
  switch (Outcome) {
    case MendOutcome::Mended:
    case MendOutcome::NothingToMend: return 0;
    case MendOutcome::LeftAsItWas: return 3;
    case MendOutcome::Failed: return 1;
  }
  return 1;
}

namespace {

// The one buffer the mend reads into, and the one it mends into: a file of any
// size is mended in this much memory.
constexpr size_t BlockSize = 1 << 16;

// A program opening the leased file makes the kernel send SIGIO, whose default
// would end tarn-check midway; the handler notes when, and the mend decides.
volatile sig_atomic_t LeaseBroken = 0;
timespec BrokenAt;

void OnLeaseBreak(int) {
  if (LeaseBroken) return;
  clock_gettime(CLOCK_MONOTONIC, &BrokenAt);
  LeaseBroken = 1;
}

double Now() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

double SecondsSinceBreak() {
  if (!LeaseBroken) return 0;
  return Now() - (double(BrokenAt.tv_sec) + double(BrokenAt.tv_nsec) / 1e9);
}

// How long the kernel lets an opener wait for the lease before it takes it away.
double LeaseBreakSeconds() {
  std::ifstream In("/proc/sys/fs/lease-break-time");
  int Seconds = 0;
  return In >> Seconds && Seconds > 0 ? Seconds : 45;
}

// The open file, its lease and the SIGIO handler, all given up however the mend ends.
struct Leased {
  int Fd = -1;
  bool Held = false;
  struct sigaction Before {};
  Leased() {
    struct sigaction On {};
    On.sa_handler = OnLeaseBreak;
    sigemptyset(&On.sa_mask);
    sigaction(SIGIO, &On, &Before);
    LeaseBroken = 0;
  }
  ~Leased() {
    if (Held) fcntl(Fd, F_SETLEASE, F_UNLCK);
    if (Fd >= 0) close(Fd);
    sigaction(SIGIO, &Before, nullptr);
  }
};

bool ReadAt(int Fd, char* Buffer, size_t Size, off_t At, size_t& Got) {
  for (;;) {
    const ssize_t N = pread(Fd, Buffer, Size, At);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return false;
    Got = size_t(N);
    return true;
  }
}

bool WriteAt(int Fd, const char* Bytes, size_t Size, off_t At) {
  for (size_t Done = 0; Done < Size;) {
    const ssize_t N = pwrite(Fd, Bytes + Done, Size - Done, At + off_t(Done));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return false;
    if (N == 0) {
      errno = EIO;
      return false;
    }
    Done += size_t(N);
  }
  return true;
}

bool SyncAgain(int Fd) {
  while (fsync(Fd) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Bytes [0, Size) of From copied to the start of To, in blocks.
bool CopyBytes(int From, int To, off_t Size, char* Buffer) {
  for (off_t At = 0; At < Size;) {
    size_t Got = 0;
    if (!ReadAt(From, Buffer, size_t(std::min<off_t>(BlockSize, Size - At)), At, Got)) return false;
    if (Got == 0) {
      errno = EIO;  // shorter than it was a moment ago, under the lease
      return false;
    }
    if (!WriteAt(To, Buffer, Got, At)) return false;
    At += off_t(Got);
  }
  return true;
}

void SyncFolder(const std::string& File) {
  const std::string Folder = File.substr(0, File.rfind('/') + 1);
  const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  SyncAgain(Fd);
  close(Fd);
}

}  // namespace

MendOutcome MendLineEnds(const std::string& Path, bool Quiet, std::ostream& Out,
                         std::ostream& Err) {
  auto Say = [&](MendOutcome Outcome, const std::string& Why) {
    Err << "tarn-check: " << Path << ": " << Why << "\n";
    return Outcome;
  };
  auto Failed = [&](const std::string& Why) { return Say(MendOutcome::Failed, Why); };
  const std::string Unchanged = "; nothing was changed";

  // The file itself, where a link points: the copy of its bytes goes beside it.
  char Real[PATH_MAX];
  if (!realpath(Path.c_str(), Real)) return Failed(std::strerror(errno));
  struct stat St;
  if (stat(Real, &St) != 0) return Failed(std::strerror(errno));
  if (!S_ISREG(St.st_mode)) return Failed("not a plain file" + Unchanged);

  Leased File;
  // Without blocking: a file another program holds a lease on is busy too.
  File.Fd = open(Real, O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  const std::string Busy = "is open in another program (one writing or reading it)" + Unchanged +
                           ": try again once it is closed";
  if (File.Fd < 0) return Failed(errno == EWOULDBLOCK ? Busy : std::strerror(errno) + Unchanged);
  struct stat Opened;
  if (fstat(File.Fd, &Opened) != 0 || !S_ISREG(Opened.st_mode) || Opened.st_ino != St.st_ino ||
      Opened.st_dev != St.st_dev)
    return Failed("was replaced while it was opened" + Unchanged);

  // The lease is the only thing that makes a writer wait; where none can be had, a
  // line written during the mend could be lost, so the file is not touched.
  if (fcntl(File.Fd, F_SETLEASE, F_WRLCK) != 0) {
    const int Why = errno;
    if (Why == EAGAIN) return Failed(Busy);
    if (Why == EACCES || Why == EPERM)
      return Say(MendOutcome::LeftAsItWas,
                 "is another user's file (uid " + std::to_string(Opened.st_uid) +
                     "), and only its owner can make other programs wait while it is "
                     "mended, so a line written meanwhile could be lost; left as it was");
    if (Why == EINVAL || Why == ENOLCK || Why == ENOSYS || Why == EOPNOTSUPP)
      return Say(MendOutcome::LeftAsItWas,
                 "its file system cannot make other programs wait while it is mended (it "
                 "gives no file leases, as NFS does not), so a line written meanwhile could "
                 "be lost; left as it was");
    return Failed(std::strerror(Why) + Unchanged);
  }
  File.Held = true;

  // A program that opens the file during the mend waits while the mend finishes, as
  // long as that fits in half the time the kernel lets it wait; past that, and only
  // while the file is not yet touched, the mend stops and lets it in.
  const double Patience = LeaseBreakSeconds() / 2;
  const std::string Interrupted =
      "another program opened it during the mend" + Unchanged + ": try again";

  // Read through once: a NUL byte says it is no text file; count what to mend.
  static char In[BlockSize], Mended[2 * BlockSize];
  const double Started = Now();
  off_t Size = 0, Grows = 0;
  bool AfterCr = false;
  for (;;) {
    if (SecondsSinceBreak() > Patience) return Failed(Interrupted);
    size_t Got = 0;
    if (!ReadAt(File.Fd, In, BlockSize, Size, Got)) return Failed(std::strerror(errno) + Unchanged);
    if (Got == 0) break;
    if (const void* Nul = std::memchr(In, 0, Got))
      return Say(MendOutcome::LeftAsItWas,
                 "holds a NUL byte (byte " +
                     std::to_string(Size + (static_cast<const char*>(Nul) - In)) +
                     "), so it is no text file: a font, or another binary file; left as it was");
    Grows += off_t(MendBlock(In, Got, AfterCr, Mended) - Got);
    Size += off_t(Got);
  }
  if (Grows == 0) {
    if (!Quiet) Out << Path << ": no line ends with LF alone; left as it was\n";
    return MendOutcome::NothingToMend;
  }

  // The bytes as they were, beside it and on the disk before the file is touched.
  const std::string RealPath = Real;
  const size_t Slash = RealPath.rfind('/');
  std::string Kept =
      RealPath.substr(0, Slash + 1) + "." + RealPath.substr(Slash + 1) + ".unmended-XXXXXX";
  const int Copy = mkostemp(Kept.data(), O_CLOEXEC);
  if (Copy < 0) return Failed(std::string("cannot write beside it: ") + std::strerror(errno));
  auto Drop = [&]() {
    close(Copy);
    unlink(Kept.c_str());
  };
  if (!CopyBytes(File.Fd, Copy, Size, In) || !SyncAgain(Copy)) {
    const int Why = errno;
    Drop();
    return Failed(std::string("cannot write beside it: ") + std::strerror(Why));
  }
  SyncFolder(RealPath);
  // Writing it in again takes about as long as the copy did.
  if (LeaseBroken && SecondsSinceBreak() + (Now() - Started) > Patience) {
    Drop();
    return Failed(Interrupted);
  }

  // The file made its full new length first, so that even a writer let in late
  // (the kernel's wait ran out) appends after the mended bytes, not into them.
  // Then each block of the copy is mended into the file from its start.
  int Why = posix_fallocate(File.Fd, 0, Size + Grows);
  bool Done = Why == 0;
  AfterCr = false;
  for (off_t From = 0, To = 0; Done && From < Size;) {
    size_t Got = 0;
    Done = ReadAt(Copy, In, size_t(std::min<off_t>(BlockSize, Size - From)), From, Got) && Got > 0;
    if (!Done) break;
    const size_t Put = MendBlock(In, Got, AfterCr, Mended);
    Done = WriteAt(File.Fd, Mended, Put, To);
    From += off_t(Got);
    To += off_t(Put);
  }
  Done = Done && SyncAgain(File.Fd);
  if (!Done) {
    if (Why == 0) Why = errno ? errno : EIO;
    // Put the bytes back as they were; only if that fails too is the copy kept. A
    // file grown past the mended length holds a late writer's lines: not cut off.
    struct stat Grown;
    if (fstat(File.Fd, &Grown) == 0 && Grown.st_size <= Size + Grows &&
        CopyBytes(Copy, File.Fd, Size, In) && ftruncate(File.Fd, Size) == 0 && SyncAgain(File.Fd)) {
      Drop();
      return Failed(std::strerror(Why) + Unchanged);
    }
    close(Copy);
    return Failed(std::string(std::strerror(Why)) + " midway; its bytes as they were are in " +
                  Kept + ": copy that back over it");
  }
  if (LeaseBroken && SecondsSinceBreak() >= 2 * Patience) {
    close(Copy);
    return Failed(
        "mended, but another program that opened it meanwhile waited longer than the "
        "kernel lets it, and may have written into it; its bytes as they were are in " +
        Kept);
  }
  Drop();
  SyncFolder(RealPath);

  // An editor that saves by renaming a new file over the name is not made to wait.
  struct stat Later;
  if (stat(Real, &Later) != 0 || Later.st_ino != St.st_ino || Later.st_dev != St.st_dev)
    return Failed("was replaced by another file while it was mended; that one was not mended");
  if (!Quiet)
    Out << Path << ": " << Grows << " line end" << (Grows == 1 ? "" : "s")
        << " with LF alone made CR LF\n";
  return MendOutcome::Mended;
}

int MendFiles(const std::vector<std::string>& Paths, bool Quiet, std::ostream& Out,
              std::ostream& Err) {
  int Code = 0;
  for (const std::string& Path : Paths) {
    const int This = MendExitCode(MendLineEnds(Path, Quiet, Out, Err));
    if (This == 1 || (This == 3 && Code == 0)) Code = This;
  }
  return Code;
}
