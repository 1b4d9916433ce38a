// What the unit tests built for wasm need of the page's file system (emscripten's
// WasmFS) beyond what the page itself does with it:
// - a /tmp for their scratch folders, and the shipped data/ where they look for
//   it (TARN_SOURCE_DIR/data), both made before the tests run;
// - a file opened to be written again from its start (std::ofstream, O_TRUNC)
//   comes out empty, as on Linux: this WasmFS keeps the old bytes past the new
//   ones, so the file is replaced by a new one first, as the page's own writes
//   (WebWriteFile) replace a file. Linked with --wrap=__syscall_open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <string>

#include "host/web/shipped_data.h"

namespace {

bool MakeFileSystem() {
  mkdir("/tmp", 0777);
  for (int I = 0; I < ShippedFileCount; ++I) {
    const std::string Path = std::string(TARN_SOURCE_DIR) + "/data/" + ShippedFiles[I].Name;
    for (size_t Slash = Path.find('/', 1); Slash != std::string::npos;
         Slash = Path.find('/', Slash + 1))
      mkdir(Path.substr(0, Slash).c_str(), 0777);
    const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (Fd < 0 ||
        write(Fd, ShippedFiles[I].Bytes, size_t(ShippedFiles[I].Size)) != ShippedFiles[I].Size)
      return false;
    close(Fd);
  }
  return true;
}
const bool FileSystemMade = MakeFileSystem();

}  // namespace

extern "C" long __real___syscall_open(long Path, long Flags, ...);

extern "C" long __wrap___syscall_open(long Path, long Flags, ...) {
  va_list Rest;
  va_start(Rest, Flags);
  const long Mode = (Flags & O_CREAT) ? va_arg(Rest, long) : 0;
  va_end(Rest);
  struct stat St;
  const char* Name = reinterpret_cast<const char*>(Path);
  if ((Flags & O_TRUNC) && (Flags & O_ACCMODE) != O_RDONLY && stat(Name, &St) == 0 &&
      S_ISREG(St.st_mode))
    unlink(Name);
  return __real___syscall_open(Path, Flags, Mode);
}
