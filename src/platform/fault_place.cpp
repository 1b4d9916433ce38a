#include "platform/fault_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/fatal.h"
#include "platform/files.h"

std::string NamedDataFolder;
std::string FieldBeingRead;

std::string Escaped(const std::string& Bytes) {
  std::string Out;
  for (unsigned char C : Bytes) {
    if (C == '\r') Out += "\\r";
    else if (C == '\n') Out += "\\n";
    else if (C == '\t') Out += "\\t";
    else if (C == '"') Out += "\\\"";
    else if (C < 32 || C > 126) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Out += Hex;
    } else Out += char(C);
  }
  return Out;
}

namespace {

// Lines and columns as an editor counts them, a byte at a time: an LF, or a CR not
// followed by LF, ends a line, so a CR's line end waits for the byte after it.
struct PlaceCounter {
  int64_t Line = 1, Column = 1;
  bool AfterCr = false;
  // Next is the byte after the last one counted, or -1 at the end of the file.
  void Settle(int Next) {
    if (AfterCr && Next != '\n') Line += 1, Column = 1;
    AfterCr = false;
  }
  void Count(char C) {
    Settle(C);
    if (C == '\n') {
      Line += 1, Column = 1;
    } else {
      AfterCr = C == '\r';
      Column += 1;
    }
  }
  std::string Place(int Next) {
    Settle(Next);
    return std::to_string(Line) + ":" + std::to_string(Column);
  }
};

}  // namespace

std::string LineColumn(const std::string& Bytes, int64_t Offset) {
  PlaceCounter Counter;
  const size_t End = size_t(std::clamp<int64_t>(Offset, 0, int64_t(Bytes.size())));
  for (size_t I = 0; I < End; ++I) Counter.Count(Bytes[I]);
  return Counter.Place(End < Bytes.size() ? (unsigned char)Bytes[End] : -1);
}

int64_t SkipSpaces(const std::string& Bytes, int64_t Offset) {
  size_t At = size_t(std::clamp<int64_t>(Offset, 0, int64_t(Bytes.size())));
  while (At < Bytes.size() && Bytes[At] == ' ') ++At;
  return int64_t(At);
}

std::string FieldPlace(const std::string& Name, const std::string& Bytes, int64_t Offset) {
  return Name + ":" + LineColumn(Bytes, SkipSpaces(Bytes, Offset));
}

// Opens a data file to say where something in it is: without blocking (a name that
// turned into a pipe must not hold up a report), and regular files only. -1 else.
static int OpenToLook(const std::string& Name) {
  const int Fd = open(HostPath(Name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat St;
  if (Fd >= 0 && (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode))) {
    close(Fd);
    return -1;
  }
  return Fd;
}

// LineColumn and SkipSpaces over the file as it streams past.
std::string FieldLineColumnInFile(const std::string& Name, int64_t Offset) {
  PlaceCounter Counter;
  const int Fd = OpenToLook(Name);
  if (Fd < 0) return Counter.Place(-1);
  char Buffer[16384];
  int64_t At = 0;
  for (ssize_t Got; (Got = read(Fd, Buffer, sizeof Buffer)) != 0;) {
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) break;
    for (ssize_t K = 0; K < Got; ++K, ++At) {
      if (At >= Offset && Buffer[K] != ' ') {
        close(Fd);
        return Counter.Place((unsigned char)Buffer[K]);
      }
      Counter.Count(Buffer[K]);
    }
  }
  close(Fd);
  return Counter.Place(-1);
}

std::string DataFileBytes(const std::string& Name) {
  const int Fd = OpenToLook(Name);
  if (Fd < 0) return "";
  std::string Bytes;
  struct stat St;
  if (fstat(Fd, &St) == 0) {
    Bytes.resize(size_t(St.st_size));
    size_t Have = 0;
    while (Have < Bytes.size()) {
      const ssize_t Got = read(Fd, Bytes.data() + Have, Bytes.size() - Have);
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) break;
      Have += size_t(Got);
    }
    Bytes.resize(Have);
  }
  close(Fd);
  return Bytes;
}

namespace {

// A file's name as the person finds it: inside the data folder they named.
std::string InDataFolder(const std::string& Name) {
  if (NamedDataFolder.empty() || Name.empty() || Name[0] == '/') return Escaped(Name);
  const std::string Folder = Escaped(NamedDataFolder);
  return Folder + (Folder.back() == '/' ? "" : "/") + Escaped(Name);
}

// A missing file most often means Tarn was started outside its data folder; in a
// folder named for it, that the folder is not a whole data folder.
std::string MissingLine(const std::string& Host, const std::string& Name, int16_t ErrorNumber) {
  std::string Line = "tarn: " + Host + ": " + ErrorText(ErrorNumber) + " in ";
  const std::string Folder = Escaped(NamedDataFolder);
  if (NamedDataFolder.empty()) {
    std::error_code Err;
    const std::string Here = std::filesystem::current_path(Err).string();
    Line += Err ? std::string("the folder it was started in") : Escaped(Here);
  } else {
    Line += "the data folder " + Folder;
  }
  if (ErrorNumber == ErrPathNotFound) {
    const size_t Slash = Name.find_last_of('/');
    if (Slash != std::string::npos && Slash > 0)
      Line += " (there is no folder " + InDataFolder(Name.substr(0, Slash)) + ")";
  }
  if (!NamedDataFolder.empty())
    return Line + ": it is not a whole data folder; tarn-check " + Folder + " lists what is wrong";
  return Line +
         ": start Tarn in its data folder, name the folder with --data DIR, or make one "
         "with --init DIR";
}

}  // namespace

std::string FaultPlaceLine(int16_t ErrorNumber) {
  const std::string Name = LastFileName();
  if (Name.empty()) return "";
  // A name comes from a data file as it is written there, line breaks and all.
  const std::string Host = InDataFolder(HostPath(Name));
  switch (LastFileWork) {
    case FileWork::Opening:
      if (ErrorNumber == ErrFileNotFound || ErrorNumber == ErrPathNotFound)
        return MissingLine(Host, HostPath(Name), ErrorNumber);
      break;
    case FileWork::Field: {
      // The place is counted through a small buffer: a field may lie far into a
      // huge file, which is never held in memory.
      return "tarn: " + Host + ":" + FieldLineColumnInFile(Name, LastFieldStart) +
             ": reading the " +
             (FieldBeingRead.empty() ? std::string("next field") : FieldBeingRead) + ": " +
             ErrorText(ErrorNumber);
    }
    case FileWork::Value:
      return "tarn: " + Host + ":" + FieldLineColumnInFile(Name, LastFieldStart) + ": " +
             FieldBeingRead + ": " + ErrorText(ErrorNumber);
    default: break;
  }
  return "tarn: " + Host + ": " + ErrorText(ErrorNumber);
}
