#include "platform/file_notices.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

int Notices = -1;
struct Watch {
  std::string Folder;
  int Id;
};
std::vector<Watch> Watches;

// Everything a save can do to a file in the folder, or to the folder itself.
constexpr uint32_t Changes = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                             IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

bool OpenFileNotices() {
  if (Notices < 0) Notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return Notices >= 0;
}

void CloseFileNotices() {
  if (Notices >= 0) close(Notices);
  Notices = -1;
  Watches.clear();
}

int FileNoticesHandle() { return Notices; }

void WatchFoldersRead() {
  if (Notices < 0) return;
  for (const std::string& Folder : FoldersRead()) {
    if (std::any_of(Watches.begin(), Watches.end(),
                    [&](const Watch& W) { return W.Folder == Folder; }))
      continue;
    const int Id = inotify_add_watch(Notices, Folder.c_str(), Changes);
    if (Id >= 0) Watches.push_back({Folder, Id});
  }
}

bool TakeFileNotices() {
  if (Notices < 0) return false;
  bool Any = false;
  alignas(inotify_event) char Buffer[4096];
  for (;;) {
    const ssize_t Got = read(Notices, Buffer, sizeof Buffer);
    if (Got <= 0) break;  // EAGAIN: nothing more waiting
    Any = true;
    for (ssize_t At = 0; At < Got;) {
      const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
      // A folder removed or moved away loses its watch; it gets a new one once a
      // file is read from it again.
      if (Event->mask & IN_IGNORED)
        std::erase_if(Watches, [&](const Watch& W) { return W.Id == Event->wd; });
      At += ssize_t(sizeof(inotify_event) + Event->len);
    }
  }
  return Any;
}
