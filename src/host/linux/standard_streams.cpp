#include "host/linux/standard_streams.h"

#include <fcntl.h>

#include <cerrno>

void OpenClosedStandardStreams() {
  for (int Stream = 0; Stream <= 2; ++Stream) {
    if (::fcntl(Stream, F_GETFD) != -1 || errno != EBADF) continue;
    // A new descriptor takes the lowest free number: this one, as those below it are open.
    ::open("/dev/null", Stream == 0 ? O_RDONLY : O_WRONLY);
  }
}
