#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/fatal.h"
#include "platform/field_reader.h"

uint64_t FileHostCalls = 0;
int64_t LastFieldStart = 0;
FileWork LastFileWork = FileWork::None;

namespace {

enum class FileMode : uint8_t { Input, Bytes };

struct OpenFile {
  bool InUse = false;
  std::string Name;  // as the caller gave it
  FileMode Mode = FileMode::Input;
  int Fd = -1;
  dev_t Device = 0;  // identity, so that DeleteFile knows an open file by any name
  ino_t Inode = 0;
  int64_t Length = 0;
  TextInput Text;  // input: the whole file, read at opening
  // Byte access: a window of the file around the last read, and the 1-based position.
  std::vector<uint8_t> Window;
  int64_t WindowStart = 0;  // 0-based offset of Window[0]
  int64_t Position = 1;
  bool AtEnd = false;
};

constexpr int16_t LastFileNumber = 255;
// The byte window: big enough to hold a whole font file, so its many small reads
// cost one host read.
constexpr int64_t WindowSize = 64 * 1024;

std::array<OpenFile, LastFileNumber + 1> FileTable;  // [0] unused

// The file of LastFileWork: by name while it is being opened, else by number.
std::string WorkName;
int16_t WorkNumber = 0;
void NoteOpening(const std::string& Name) {
  LastFileWork = FileWork::Opening;
  WorkName = Name;
}
void NoteWork(int16_t FileNumber, FileWork Work) {
  LastFileWork = Work;
  WorkNumber = FileNumber;
}

bool ValidNumber(int16_t FileNumber) { return FileNumber >= 1 && FileNumber <= LastFileNumber; }

// A drive letter and its colon at the start of a name, as in "C:info.twc".
bool HasDriveLetter(const std::string& Name) {
  return Name.size() >= 2 && Name[1] == ':' &&
         ((Name[0] >= 'A' && Name[0] <= 'Z') || (Name[0] >= 'a' && Name[0] <= 'z'));
}

// True when the directory that would hold Host is missing (or is no directory).
bool ParentMissing(const std::string& Host) {
  size_t Slash = Host.find_last_of('/');
  if (Slash == std::string::npos) return false;
  std::string Parent = Slash == 0 ? "/" : Host.substr(0, Slash);
  struct stat St;
  ++FileHostCalls;
  return stat(Parent.c_str(), &St) != 0 || !S_ISDIR(St.st_mode);
}

// The error number of a refused open, stat or unlink.
int16_t HostError(int Err, const std::string& Host, int16_t Missing) {
  switch (Err) {
    case ENOENT: return ParentMissing(Host) ? int16_t(ErrPathNotFound) : Missing;
    case ENOTDIR: return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrPermissionDenied;
    case EIO: return ErrDeviceIO;
    default: return ErrPathFileAccess;
  }
}

void CloseEntry(OpenFile& File) {
  if (File.Fd >= 0) {
    ++FileHostCalls;
    close(File.Fd);
  }
  File = OpenFile{};
}

// The checks every opening makes, in this order, before it touches the host.
void CheckOpening(const std::string& Name, int16_t FileNumber, SrcLoc Where) {
  if (Name.empty()) FatalStop(ErrBadFileNameOrNumber, Where);
  if (!FileNameIsValid(Name)) FatalStop(ErrBadFileName, Where);
  if (!ValidNumber(FileNumber)) FatalStop(ErrBadFileNameOrNumber, Where);
  if (FileTable[FileNumber].InUse) FatalStop(ErrFileAlreadyOpen, Where);
}

// Ends the program with Err after giving back a descriptor not yet in the table.
[[noreturn]] void StopClosing(int Fd, int16_t Err, SrcLoc Where) {
  ++FileHostCalls;
  close(Fd);
  FatalStop(Err, Where);
}

// Opened, not yet entered: refuses directories and records the file's identity.
OpenFile Describe(int Fd, FileMode Mode, struct stat& St, SrcLoc Where) {
  ++FileHostCalls;
  if (fstat(Fd, &St) != 0) StopClosing(Fd, ErrDeviceIO, Where);
  if (S_ISDIR(St.st_mode)) StopClosing(Fd, ErrPathFileAccess, Where);
  OpenFile File;
  File.InUse = true;
  File.Mode = Mode;
  File.Fd = Fd;
  File.Device = St.st_dev;
  File.Inode = St.st_ino;
  return File;
}

ssize_t HostRead(int Fd, uint8_t* Into, size_t Count) {
  ssize_t Got;
  do {
    ++FileHostCalls;
    Got = read(Fd, Into, Count);
  } while (Got < 0 && errno == EINTR);
  return Got;
}

// The whole file: one read for a regular file of known size, chunks for anything else.
bool ReadWhole(int Fd, const struct stat& St, std::vector<uint8_t>& Bytes) {
  if (S_ISREG(St.st_mode)) {
    Bytes.resize(size_t(St.st_size));
    size_t Have = 0;
    while (Have < Bytes.size()) {
      ssize_t Got = HostRead(Fd, Bytes.data() + Have, Bytes.size() - Have);
      if (Got < 0) return false;
      if (Got == 0) break;  // shrank since fstat
      Have += size_t(Got);
    }
    Bytes.resize(Have);
    return true;
  }
  for (;;) {
    size_t Have = Bytes.size();
    Bytes.resize(Have + 16384);
    ssize_t Got = HostRead(Fd, Bytes.data() + Have, 16384);
    if (Got < 0) return false;
    Bytes.resize(Have + size_t(Got));
    if (Got == 0) return true;
  }
}

OpenFile& OpenEntry(int16_t FileNumber, SrcLoc Where) {
  if (!ValidNumber(FileNumber) || !FileTable[FileNumber].InUse)
    FatalStop(ErrBadFileNameOrNumber, Where);
  return FileTable[FileNumber];
}

// Brings the window over the 0-based Offset, which lies inside the file.
bool LoadWindow(OpenFile& File, int64_t Offset, SrcLoc Where) {
  File.WindowStart = Offset & ~int64_t(4095);
  size_t Want = size_t(std::min(WindowSize, File.Length - File.WindowStart));
  File.Window.resize(Want);
  ssize_t Got;
  do {
    ++FileHostCalls;
    Got = pread(File.Fd, File.Window.data(), Want, off_t(File.WindowStart));
  } while (Got < 0 && errno == EINTR);
  if (Got < 0) FatalStop(errno == EBADF ? ErrPermissionDenied : ErrDeviceIO, Where);
  File.Window.resize(size_t(Got));
  // A file that shrank while open ends where the host says it does.
  if (size_t(Got) < Want) File.Length = File.WindowStart + Got;
  return Offset < File.Length;
}

}  // namespace

// "\" is the directory separator; a drive letter stands for the working
// directory's drive, so it is dropped. Nothing else changes.
std::string HostPath(const std::string& Name) {
  std::string Host = HasDriveLetter(Name) ? Name.substr(2) : Name;
  for (char& C : Host)
    if (C == '\\') C = '/';
  return Host.empty() ? "." : Host;
}

bool FileNameIsValid(const std::string& Name) {
  static constexpr std::string_view Refused = "*?\"+,:;<=>[]|";
  for (size_t I = HasDriveLetter(Name) ? 2 : 0; I < Name.size(); ++I) {
    const unsigned char C = Name[I];
    if (C < 32 || Refused.find(char(C)) != std::string_view::npos) return false;
  }
  return true;
}

int16_t FreeFileNumber() {
  for (int16_t N = 1; N <= LastFileNumber; ++N)
    if (!FileTable[N].InUse) return N;
  return 0;
}

void OpenInput(const std::string& Name, int16_t FileNumber, SrcLoc Where) {
  NoteOpening(Name);
  CheckOpening(Name, FileNumber, Where);
  std::string Host = HostPath(Name);
  ++FileHostCalls;
  int Fd = open(Host.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) FatalStop(HostError(errno, Host, ErrFileNotFound), Where);
  struct stat St;
  OpenFile File = Describe(Fd, FileMode::Input, St, Where);
  try {
    if (!ReadWhole(Fd, St, File.Text.Bytes)) StopClosing(Fd, ErrDeviceIO, Where);
  } catch (const std::bad_alloc&) {
    StopClosing(Fd, ErrOutOfMemory, Where);
  }
  File.Length = int64_t(File.Text.Bytes.size());
  File.Name = Name;
  FileTable[FileNumber] = std::move(File);
  NoteWork(FileNumber, FileWork::InFile);
}

namespace {

// Opens Host for byte access; refused access is tried again with less: write only,
// then read only. Gives the descriptor, or -1 with the first refusal's errno.
int OpenHostBytes(const std::string& Host, int Create, int& FirstErr) {
  FirstErr = 0;
  int Fd = -1;
  for (int Access : {O_RDWR, O_WRONLY, O_RDONLY}) {
    ++FileHostCalls;
    Fd = open(Host.c_str(), Access | Create | O_CLOEXEC, 0666);
    if (Fd >= 0) break;
    if (!FirstErr) FirstErr = errno;
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY) break;
  }
  return Fd;
}

void EnterBytes(const std::string& Name, int Fd, int16_t FileNumber, SrcLoc Where) {
  struct stat St;
  OpenFile File = Describe(Fd, FileMode::Bytes, St, Where);
  File.Length = S_ISREG(St.st_mode) ? int64_t(St.st_size) : 0;
  File.Name = Name;
  FileTable[FileNumber] = std::move(File);
  NoteWork(FileNumber, FileWork::InFile);
}

}  // namespace

void OpenBytes(const std::string& Name, int16_t FileNumber, SrcLoc Where) {
  NoteOpening(Name);
  CheckOpening(Name, FileNumber, Where);
  std::string Host = HostPath(Name);
  int FirstErr;
  const int Fd = OpenHostBytes(Host, O_CREAT, FirstErr);
  if (Fd < 0) FatalStop(HostError(FirstErr, Host, ErrPathNotFound), Where);
  EnterBytes(Name, Fd, FileNumber, Where);
}

bool OpenExistingBytes(const std::string& Name, int16_t FileNumber, SrcLoc Where) {
  if (Name.empty() || !FileNameIsValid(Name) || !ValidNumber(FileNumber) ||
      FileTable[FileNumber].InUse)
    return false;
  int FirstErr;
  const int Fd = OpenHostBytes(HostPath(Name), 0, FirstErr);
  if (Fd < 0) return false;
  NoteOpening(Name);
  EnterBytes(Name, Fd, FileNumber, Where);
  return true;
}

void CloseFile(std::initializer_list<int16_t> FileNumbers) {
  for (int16_t N : FileNumbers)
    if (ValidNumber(N) && FileTable[N].InUse) CloseEntry(FileTable[N]);
}

void CloseAllFiles() {
  for (OpenFile& File : FileTable)
    if (File.InUse) CloseEntry(File);
}

std::string InputString(int16_t FileNumber, SrcLoc Where) {
  NoteWork(FileNumber, FileWork::Field);
  OpenFile& File = OpenEntry(FileNumber, Where);
  if (File.Mode != FileMode::Input) FatalStop(ErrBadFileMode, Where);
  std::string Raw;
  bool Quoted;
  LastFieldStart = int64_t(File.Text.Next);
  if (int16_t Err = ScanField(File.Text, FieldKind::String, Raw, Quoted)) FatalStop(Err, Where);
  LastFileWork = FileWork::InFile;
  return StringFieldValue(Raw, Quoted);
}

int16_t InputInteger(int16_t FileNumber, SrcLoc Where) {
  NoteWork(FileNumber, FileWork::Field);
  OpenFile& File = OpenEntry(FileNumber, Where);
  if (File.Mode != FileMode::Input) FatalStop(ErrBadFileMode, Where);
  std::string Raw;
  bool Quoted;
  LastFieldStart = int64_t(File.Text.Next);
  if (int16_t Err = ScanField(File.Text, FieldKind::Integer, Raw, Quoted)) FatalStop(Err, Where);
  int16_t Value;
  if (int16_t Err = ParseIntegerField(Raw, Value)) FatalStop(Err, Where);
  LastFileWork = FileWork::InFile;
  return Value;
}

void ReadBytes(int16_t FileNumber, int32_t Count, uint8_t* Destination, SrcLoc Where) {
  NoteWork(FileNumber, FileWork::InFile);
  OpenFile& File = OpenEntry(FileNumber, Where);
  if (File.Mode != FileMode::Bytes) FatalStop(ErrBadFileMode, Where);
  int64_t Offset = File.Position - 1;
  // Wholly inside the window, as nearly every read of a font is: one copy.
  if (Count > 0 && Offset >= File.WindowStart &&
      Offset + Count <= File.WindowStart + int64_t(File.Window.size())) {
    std::memcpy(Destination, File.Window.data() + (Offset - File.WindowStart), size_t(Count));
    File.Position += Count;
    return;
  }
  int64_t Read = 0;
  for (int32_t I = 0; I < Count; ++I, ++Offset) {
    bool Inside = Offset < File.Length;
    if (Inside && (Offset < File.WindowStart ||
                   Offset >= File.WindowStart + int64_t(File.Window.size())))
      Inside = LoadWindow(File, Offset, Where);
    if (Inside) {
      Destination[I] = File.Window[size_t(Offset - File.WindowStart)];
      ++Read;
    } else {
      Destination[I] = 0;
      File.AtEnd = true;
    }
  }
  File.Position += Read;
}

void SeekByte(int16_t FileNumber, int32_t Position, SrcLoc Where) {
  NoteWork(FileNumber, FileWork::InFile);
  OpenFile& File = OpenEntry(FileNumber, Where);
  // The scanner reads an input file from front to back only.
  if (File.Mode != FileMode::Bytes) FatalStop(ErrBadFileMode, Where);
  if (Position <= 0) FatalStop(ErrBadRecordNumber, Where);
  File.Position = Position;
  File.AtEnd = false;
}

int32_t FileLength(int16_t FileNumber, SrcLoc Where) {
  NoteWork(FileNumber, FileWork::InFile);
  const OpenFile& File = OpenEntry(FileNumber, Where);
  return int32_t(std::min<int64_t>(File.Length, INT32_MAX));
}

void DeleteFile(const std::string& Name, SrcLoc Where) {
  NoteOpening(Name);
  if (Name.empty()) FatalStop(ErrBadFileNameOrNumber, Where);
  if (!FileNameIsValid(Name)) FatalStop(ErrBadFileName, Where);
  std::string Host = HostPath(Name);
  struct stat St;
  ++FileHostCalls;
  if (stat(Host.c_str(), &St) != 0) FatalStop(HostError(errno, Host, ErrFileNotFound), Where);
  if (S_ISDIR(St.st_mode)) FatalStop(ErrPathFileAccess, Where);
  for (const OpenFile& File : FileTable)
    if (File.InUse && File.Device == St.st_dev && File.Inode == St.st_ino)
      FatalStop(ErrFileAlreadyOpen, Where);
  ++FileHostCalls;
  if (unlink(Host.c_str()) != 0)
    FatalStop(errno == ENOENT ? ErrFileNotFound : ErrPathFileAccess, Where);
  LastFileWork = FileWork::None;
}

bool FileExists(const std::string& Name) {
  if (Name.empty()) return false;
  struct stat St;
  ++FileHostCalls;
  return stat(HostPath(Name).c_str(), &St) == 0;
}

bool FileIsOpen(int16_t FileNumber) {
  return ValidNumber(FileNumber) && FileTable[FileNumber].InUse;
}

std::string LastFileName() {
  switch (LastFileWork) {
    case FileWork::Opening: return WorkName;
    case FileWork::Field:
    case FileWork::InFile: return FileIsOpen(WorkNumber) ? FileTable[WorkNumber].Name : "";
    default: return "";
  }
}
