#include "host/linux/file_notices.h"

#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

int Notices = -1;
// A notice was taken and no pass has begun since.
bool Pending = false;

// A name Tarn reads files from, and the watch on the folder now at that name.
struct Watch {
  std::string Folder;
  bool Linked = false;  // named only as the folder a link points into
  bool Wanted = true;   // a link still points into it (always, for a folder read)
  int Id = -1;          // -1 while no folder there is watched
  dev_t Device = 0;     // the folder watched
  ino_t Inode = 0;
};
std::vector<Watch> Watches;
// How many of FoldersRead() and FilesRead() have been looked at.
size_t FoldersSeen = 0, FilesSeen = 0;
// Names come from the data; links could name many folders.
constexpr size_t MaxNames = 128;

// Everything a save can do to a file in the folder, or to the folder itself.
constexpr uint32_t Changes = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                             IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
}

void Unwatch(Watch& W) {
  if (W.Id < 0) return;
  const int Id = W.Id;
  W.Id = -1;
  // Two names of one folder share its watch: it goes with the last of them.
  if (std::none_of(Watches.begin(), Watches.end(), [&](const Watch& O) { return O.Id == Id; }))
    inotify_rm_watch(Notices, Id);
}

// Watches the folder now at the name, unless it is the one watched already.
void WatchByName(Watch& W) {
  struct stat St;
  if (stat(W.Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return Unwatch(W);
  if (W.Id >= 0 && St.st_dev == W.Device && St.st_ino == W.Inode) return;
  Unwatch(W);
  // Looked at before the watch is made: should the name change in between, the
  // next look finds it and watches again.
  W.Device = St.st_dev;
  W.Inode = St.st_ino;
  W.Id = inotify_add_watch(Notices, W.Folder.c_str(), Changes);
}

void AddName(const std::string& Folder, bool Linked) {
  for (Watch& W : Watches)
    if (W.Folder == Folder) {
      W.Linked = W.Linked && Linked;
      W.Wanted = true;
      return;
    }
  if (Watches.size() >= MaxNames) return;
  Watches.push_back({Folder, Linked});
  WatchByName(Watches.back());
}

// A file that is a link is saved in the folder it points into, which its own
// folder gives no notice of: that folder is watched as well.
void FollowLink(const std::string& File) {
  struct stat St;
  if (lstat(File.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return;
  std::string Target;
  if (char* Real = realpath(File.c_str(), nullptr)) {
    Target = Real;
    std::free(Real);
  } else {
    // What it points to is away for the moment (moved aside while it is saved):
    // the folder the link names.
    char Named[PATH_MAX];
    const ssize_t Got = readlink(File.c_str(), Named, sizeof Named);
    if (Got <= 0 || size_t(Got) >= sizeof Named) return;
    Target.assign(Named, size_t(Got));
    if (Target[0] != '/') Target = FolderOf(File) + "/" + Target;
  }
  AddName(FolderOf(Target), true);
}

}  // namespace

bool OpenFileNotices() {
  if (Notices < 0) Notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return Notices >= 0;
}

void CloseFileNotices() {
  if (Notices >= 0) close(Notices);
  Notices = -1;
  Pending = false;
  Watches.clear();
  FoldersSeen = FilesSeen = 0;
}

int FileNoticesHandle() { return Pending ? -1 : Notices; }

void WatchFoldersRead() {
  if (Notices < 0) return;
  const std::vector<std::string>& Folders = FoldersRead();
  for (; FoldersSeen < Folders.size(); ++FoldersSeen) AddName(Folders[FoldersSeen], false);
  const std::vector<std::string>& Files = FilesRead();
  for (; FilesSeen < Files.size(); ++FilesSeen) FollowLink(Files[FilesSeen]);
}

void CheckWatchedFolders() {
  if (Notices < 0) return;
  WatchFoldersRead();
  for (Watch& W : Watches)
    if (W.Linked) W.Wanted = false;
  for (const std::string& File : FilesRead()) FollowLink(File);
  // A folder no link points into any more is left alone.
  for (Watch& W : Watches)
    if (!W.Wanted) Unwatch(W);
  std::erase_if(Watches, [](const Watch& W) { return !W.Wanted; });
  for (Watch& W : Watches) WatchByName(W);
}

bool TakeFileNotices() {
  if (Notices < 0) return false;
  alignas(inotify_event) char Buffer[4096];
  for (;;) {
    const ssize_t Got = read(Notices, Buffer, sizeof Buffer);
    if (Got <= 0) break;  // EAGAIN: nothing more waiting
    for (ssize_t At = 0; At < Got;) {
      const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
      // A watch has ended: its folder went (which came as a notice of its own),
      // or Tarn moved the watch to the folder now at the name. The next look
      // watches whatever is there.
      if (Event->mask & IN_IGNORED) {
        for (Watch& W : Watches)
          if (W.Id == Event->wd) W.Id = -1;
      } else {
        Pending = true;
      }
      At += ssize_t(sizeof(inotify_event) + Event->len);
    }
  }
  return Pending;
}

bool AnswerFileNotices() {
  const bool Were = Pending;
  Pending = false;
  return Were;
}
