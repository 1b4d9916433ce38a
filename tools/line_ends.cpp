/*
 * Gives a file CR LF line ends by building the new bytes in memory and swapping a finished file in
 * for the old one. MendLineEnds resolves the path, reads the whole file, passes it to
 * WithCrLfLineEnds and stops there when the count is 0. Otherwise it writes a temporary file in
 * the same folder and renames it over the old one, so a failure before the rename leaves the old
 * file as it was.
 */
#include "line_ends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

std::string WithCrLfLineEnds(const std::string& Bytes, size_t& Mended) {
  std::string Out;
  Out.reserve(Bytes.size() + Bytes.size() / 16);
  Mended = 0;
  for (size_t I = 0; I < Bytes.size(); ++I) {
    // The test looks back in the input, not in Out, so in LF LF both get a CR, while the LF of a
    // CR LF gets none.
    if (Bytes[I] == '\n' && (I == 0 || Bytes[I - 1] != '\r')) {
      Out += '\r';
      ++Mended;
    }
    Out += Bytes[I];
  }
  return Out;
}

namespace {

bool ReadAll(int Fd, std::string& Bytes) {
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return false;
    if (Got == 0) return true;
    Bytes.append(Buffer, size_t(Got));
  }
}

bool WriteAll(int Fd, const std::string& Bytes) {
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t Put = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (Put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, or the loop might never end.
    if (Put <= 0) return false;
    Done += size_t(Put);
  }
  return true;
}

}  // namespace

bool MendLineEnds(const std::string& Path, bool Quiet, std::ostream& Out, std::ostream& Err) {
  auto Failed = [&](const std::string& Why) {
    Err << "tarn-check: " << Path << ": " << Why << "\n";
    return false;
  };
  // The file itself, where a link points: the new file goes beside it, so that the
  // link still leads to the mended file.
  char Real[PATH_MAX];
  if (!realpath(Path.c_str(), Real)) return Failed(std::strerror(errno));
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the fstat check
  // then refuses it.
  const int In = open(Real, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (In < 0) return Failed(std::strerror(errno));
  struct stat St;
  std::string Bytes;
  if (fstat(In, &St) != 0 || !S_ISREG(St.st_mode)) {
    close(In);
    return Failed("not a plain file; nothing was changed");
  }
  const bool Read = ReadAll(In, Bytes);
  // Saved at once, since close may change errno.
  const int ReadError = errno;
  close(In);
  if (!Read) return Failed(std::strerror(ReadError));

  size_t Mended = 0;
  const std::string New = WithCrLfLineEnds(Bytes, Mended);
  if (Mended == 0) {
    if (!Quiet) Out << Path << ": no line ends with LF alone; left as it was\n";
    return true;
  }

  const std::string RealPath = Real;
  const size_t Slash = RealPath.rfind('/');
  std::string Temp = RealPath.substr(0, Slash + 1) + "." + RealPath.substr(Slash + 1) + ".XXXXXX";
  const int Fd = mkostemp(Temp.data(), O_CLOEXEC);
  if (Fd < 0) return Failed(std::string("cannot write beside it: ") + std::strerror(errno));
  // The new file is the old one to every reader: its mode, and its owner and group
  // where the person may give them (a file of someone else's mended by root).
  [[maybe_unused]] const int Owned = fchown(Fd, St.st_uid, St.st_gid);
  // Comes after fchown, which may clear the set-user-ID and set-group-ID bits.
  bool Done = fchmod(Fd, St.st_mode & 07777) == 0;
  Done = Done && WriteAll(Fd, New) && fsync(Fd) == 0;
  const int WriteError = errno;
  // close stands first in the test so that it runs even after a failed write.
  Done = close(Fd) == 0 && Done;
  if (Done && rename(Temp.c_str(), Real) == 0) {
    if (!Quiet)
      Out << Path << ": " << Mended << " line end" << (Mended == 1 ? "" : "s")
          << " with LF alone made CR LF\n";
    return true;
  }
  const int Why = Done ? errno : WriteError;
  unlink(Temp.c_str());
  return Failed(std::string(std::strerror(Why)) + "; nothing was changed");
}
