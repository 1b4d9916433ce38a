// The page's files: the data folder written, read, listed and emptied for the
// page, through the same system calls the file layer reads it with. A file is
// written whole as a new file in its name's place, as an editor that saves by
// renaming does: a pass never finds it half written.
#include <dirent.h>
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "host/web/shipped_data.h"
#include "host/web/web_parts.h"

namespace {

std::string InFolder(const char* Name) { return std::string(WebBackend::DataFolder) + "/" + Name; }

bool IsFolder(const std::string& Path) {
  struct stat St;
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// The folders on the way to Path, made where missing.
void MakeFolders(const std::string& Path) {
  for (size_t Slash = Path.find('/', 1); Slash != std::string::npos;
       Slash = Path.find('/', Slash + 1))
    mkdir(Path.substr(0, Slash).c_str(), 0777);
}

// The names in a folder but "." and "..", read whole before anything in it changes.
std::vector<std::string> NamesIn(const std::string& Folder) {
  std::vector<std::string> Names;
  DIR* D = opendir(Folder.c_str());
  if (!D) return Names;
  while (dirent* E = readdir(D)) {
    const std::string Name = E->d_name;
    if (Name != "." && Name != "..") Names.push_back(Name);
  }
  closedir(D);
  return Names;
}

// Every file below Folder, by its name from Prefix on ("fonts/mssans.fnt").
void ListInto(const std::string& Folder, const std::string& Prefix, std::string& List) {
  for (const std::string& Name : NamesIn(Folder)) {
    const std::string Path = Folder + "/" + Name;
    if (IsFolder(Path)) ListInto(Path, Prefix + Name + "/", List);
    else List += Prefix + Name + "\n";
  }
}

void RemoveInside(const std::string& Folder) {
  for (const std::string& Name : NamesIn(Folder)) {
    const std::string Path = Folder + "/" + Name;
    if (IsFolder(Path)) {
      RemoveInside(Path);
      rmdir(Path.c_str());
    } else {
      unlink(Path.c_str());
    }
  }
}

std::string Listed;
std::vector<uint8_t> ReadBack;

}  // namespace

extern "C" {

// Writes the file of that name (relative to the data folder, "/" between
// folders) with exactly these bytes; 0, or the errno of the failure. The next
// pass reads it, as one after a change notice.
EMSCRIPTEN_KEEPALIVE int WebWriteFile(const char* Name, const uint8_t* Bytes, int32_t Count) {
  const std::string Path = InFolder(Name);
  MakeFolders(Path);
  if (IsFolder(Path)) return EISDIR;
  unlink(Path.c_str());
  const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (Fd < 0) return errno;
  for (int32_t Done = 0; Done < Count;) {
    const ssize_t Put = write(Fd, Bytes + Done, size_t(Count - Done));
    if (Put <= 0) {
      const int Err = errno;
      close(Fd);
      return Err;
    }
    Done += int32_t(Put);
  }
  close(Fd);
  WebBackend::FilesChanged();
  return 0;
}

// Removes the file of that name; 0, or the errno of the failure.
EMSCRIPTEN_KEEPALIVE int WebRemoveFile(const char* Name) {
  if (unlink(InFolder(Name).c_str()) != 0) return errno;
  WebBackend::FilesChanged();
  return 0;
}

// The bytes of the file of that name, Size set to their count (-1 when it cannot
// be read); valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* WebReadFile(const char* Name, int32_t* Size) {
  ReadBack.clear();
  *Size = -1;
  const int Fd = open(InFolder(Name).c_str(), O_RDONLY);
  if (Fd < 0) return nullptr;
  uint8_t Buffer[16384];
  ssize_t Got;
  while ((Got = read(Fd, Buffer, sizeof Buffer)) > 0)
    ReadBack.insert(ReadBack.end(), Buffer, Buffer + Got);
  close(Fd);
  if (Got < 0) return nullptr;
  *Size = int32_t(ReadBack.size());
  return ReadBack.data();
}

// The names of every file in the data folder, each followed by a line feed.
EMSCRIPTEN_KEEPALIVE const char* WebListFiles() {
  Listed.clear();
  ListInto(WebBackend::DataFolder, "", Listed);
  return Listed.c_str();
}

// The shipped data/ into the data folder, for a start on it.
EMSCRIPTEN_KEEPALIVE int WebWriteShippedFiles() {
  for (int I = 0; I < ShippedFileCount; ++I)
    if (const int Failed =
            WebWriteFile(ShippedFiles[I].Name, ShippedFiles[I].Bytes, ShippedFiles[I].Size))
      return Failed;
  return 0;
}

// Empties the data folder, before a start on the page's own files.
EMSCRIPTEN_KEEPALIVE void WebRemoveAllFiles() { RemoveInside(WebBackend::DataFolder); }

}  // extern "C"
