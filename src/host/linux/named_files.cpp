/*
 * Reads a whole plain file into a string and words failures as path and reason.
 */
#include "host/linux/named_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string FileFailure(const std::string& Path, int Errno) {
  return Path + ": " + std::strerror(Errno);
}

bool ReadNamedFile(const std::string& Path, std::string& Bytes, std::string& Why) {
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat St;
  if (Fd < 0 || ::fstat(Fd, &St) != 0) {
    // Taken before close, which could overwrite errno.
    Why = FileFailure(Path, errno);
    if (Fd >= 0) ::close(Fd);
    return false;
  }
  // A folder opens read-only without complaint, so it is turned away here, before any read.
  if (!S_ISREG(St.st_mode)) {
    Why = Path + (S_ISDIR(St.st_mode) ? ": a folder, not a file" : ": not a plain file");
    ::close(Fd);
    return false;
  }
  // A refusal above leaves Bytes as it was; a failed read leaves the part already read.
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
