#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/fatal.h"
#include "platform/field_reader.h"
#include "platform/held_reads.h"

uint64_t FileHostCalls = 0;
int64_t LastFieldStart = 0;
FileWork LastFileWork = FileWork::Idle;

namespace {

std::vector<std::string> Folders;
std::vector<std::string> Files;

// Remembers a file about to be opened, and its folder. Names come from the data, so
// the lists are kept short: a few dozen are more than any desktop reads.
void NoteFolder(const std::string& Host) {
  const size_t Slash = Host.find_last_of('/');
  const std::string Folder = Slash == std::string::npos ? "."
                             : Slash == 0               ? "/"
                                                        : Host.substr(0, Slash);
  if (Folders.size() < 64 && std::find(Folders.begin(), Folders.end(), Folder) == Folders.end())
    Folders.push_back(Folder);
  if (Files.size() < 64 && std::find(Files.begin(), Files.end(), Host) == Files.end())
    Files.push_back(Host);
}

}  // namespace

const std::vector<std::string>& FilesRead() { return Files; }

namespace {

enum class FileMode : uint8_t { Input, Bytes };

struct OpenFile {
  bool InUse = false;
  std::string Name;  // as the caller gave it
  FileMode Mode = FileMode::Input;
  int Fd = -1;
  int64_t Length = 0;
  TextInput Text;  // input: a window of the file, read as the fields need it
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
// The text window: a content file or the palette in one read, and memory bounded
// whatever a file's size.
constexpr size_t TextWindowSize = 16 * 1024;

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

// Opened, not yet entered: refuses anything but a plain file and records the file's
// identity. A directory, a pipe, a device or a socket is no data file, and one that
// is there now will be there on the next try too, so it stops at once.
OpenFile Describe(int Fd, FileMode Mode, struct stat& St, SrcLoc Where) {
  ++FileHostCalls;
  if (fstat(Fd, &St) != 0) StopClosing(Fd, ErrDeviceIO, Where);
  if (!S_ISREG(St.st_mode)) {
    ++FileHostCalls;
    close(Fd);
    StopAtOnce(ErrPathFileAccess, Where);
  }
  OpenFile File;
  File.InUse = true;
  File.Mode = Mode;
  File.Fd = Fd;
  return File;
}

// Every data file opens read only and without waiting: a named pipe with no writer
// would otherwise hold the desktop in open() for ever. What it is, is looked at next.
int OpenHost(const std::string& Host) {
  ++FileHostCalls;
  return open(Host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A socket, or a device with nothing behind it, cannot be opened at all (ENXIO,
// ENODEV): like a pipe or a folder it is no data file and will be none on the next
// try either, so it stops at once. Any other refusal goes on as the caller decides.
void RefuseOpening(int Err, SrcLoc Where) {
  if (Err == ENXIO || Err == ENODEV) StopAtOnce(ErrPathFileAccess, Where);
}

ssize_t HostRead(int Fd, uint8_t* Into, size_t Count) {
  ssize_t Got;
  do {
    ++FileHostCalls;
    Got = read(Fd, Into, Count);
  } while (Got < 0 && errno == EINTR);
  return Got;
}

// The reader is dropping NULs, and a hole of the file reads as nothing else: the
// next read starts where the file's data does, so that a huge sparse file costs
// no more than its data. False when only a hole is left up to the end.
bool SkipHole(TextInput& In, size_t Keep) {
  const off_t Here = off_t(In.WindowStart + int64_t(Keep));
  ++FileHostCalls;
  const off_t Data = lseek(In.Source, Here, SEEK_DATA);
  if (Data < 0 && errno == ENXIO) {
    In.Bytes.resize(Keep);
    In.Next = Keep;
    In.Source = -1;
    return false;
  }
  // A host that cannot tell (EINVAL) leaves the position where it was: read on.
  if (Data > Here) In.WindowStart += int64_t(Data - Here);
  return true;
}

// The next window of an input file, the last byte delivered kept in front so that
// the reader can give it back. A read that brings less than it asked for has met
// the end of the file (a plain file gives short reads only there), so a small file
// costs one read and no second look.
bool RefillText(TextInput& In) {
  if (In.Source < 0) return false;
  const size_t Keep = In.Bytes.empty() ? 0 : 1;
  In.WindowStart += int64_t(In.Bytes.size() - Keep);
  if (Keep) In.Bytes[0] = In.Bytes.back();
  if (In.DroppingNuls && !SkipHole(In, Keep)) return false;
  In.Bytes.resize(Keep + TextWindowSize);
  const ssize_t Got = HostRead(In.Source, In.Bytes.data() + Keep, TextWindowSize);
  if (Got < 0) {
    In.Error = ErrDeviceIO;
    In.Bytes.resize(Keep);
    In.Source = -1;
    return false;
  }
  In.Bytes.resize(Keep + size_t(Got));
  In.Next = Keep;
  if (size_t(Got) < TextWindowSize) In.Source = -1;
  return Got > 0;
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

const std::vector<std::string>& FoldersRead() { return Folders; }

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
  NoteFolder(Host);
  const int Fd = OpenHost(Host);
  if (Fd < 0) {
    RefuseOpening(errno, Where);
    FatalStop(HostError(errno, Host, ErrFileNotFound), Where);
  }
  struct stat St;
  OpenFile File = Describe(Fd, FileMode::Input, St, Where);
  File.Length = int64_t(St.st_size);
  File.Text.Source = Fd;
  File.Text.Refill = RefillText;
  File.Name = Name;
  FileTable[FileNumber] = std::move(File);
  NoteWork(FileNumber, FileWork::InFile);
}

namespace {

void EnterBytes(const std::string& Name, int Fd, int16_t FileNumber, SrcLoc Where) {
  struct stat St;
  OpenFile File = Describe(Fd, FileMode::Bytes, St, Where);
  File.Length = int64_t(St.st_size);
  File.Name = Name;
  FileTable[FileNumber] = std::move(File);
  NoteWork(FileNumber, FileWork::InFile);
}

}  // namespace

// Tarn only reads, so byte access opens for reading: a read-only file opens as
// well as any, and nothing is ever created.
void OpenBytes(const std::string& Name, int16_t FileNumber, SrcLoc Where) {
  if (!OpenBytesIfThere(Name, FileNumber, Where)) FatalStop(ErrFileNotFound, Where);
}

bool OpenBytesIfThere(const std::string& Name, int16_t FileNumber, SrcLoc Where) {
  NoteOpening(Name);
  CheckOpening(Name, FileNumber, Where);
  const std::string Host = HostPath(Name);
  NoteFolder(Host);
  const int Fd = OpenHost(Host);
  if (Fd < 0) {
    RefuseOpening(errno, Where);
    const int16_t Err = HostError(errno, Host, ErrFileNotFound);
    if (Err == ErrFileNotFound) return false;
    FatalStop(Err, Where);
  }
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
  LastFieldStart = TextOffset(File.Text);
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
  LastFieldStart = TextOffset(File.Text);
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
    if (Inside &&
        (Offset < File.WindowStart || Offset >= File.WindowStart + int64_t(File.Window.size())))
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
    case FileWork::Value:
    case FileWork::InFile: return FileIsOpen(WorkNumber) ? FileTable[WorkNumber].Name : "";
    default: return "";
  }
}
