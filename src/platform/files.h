// Numbered open files, the text field reader and byte access.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "compat/source_location.h"

using SrcLoc = std::source_location;

// 0 when all 255 are in use, which the opening then refuses.
int16_t FreeFileNumber();
void OpenInput(const std::string& Name, int16_t FileNumber, SrcLoc Where = SrcLoc::current());
// Byte access, for reading: Tarn writes no file, so none is created. A missing
// file stops with "File not found".
void OpenBytes(const std::string& Name, int16_t FileNumber, SrcLoc Where = SrcLoc::current());
// OpenBytes, but a file that does not exist (in a directory that does) gives false,
// with nothing opened or reported; every other failure stops as OpenBytes does.
bool OpenBytesIfThere(const std::string& Name, int16_t FileNumber,
                      SrcLoc Where = SrcLoc::current());
void CloseFile(std::initializer_list<int16_t> FileNumbers);
void CloseAllFiles();
std::string InputString(int16_t FileNumber, SrcLoc Where = SrcLoc::current());
int16_t InputInteger(int16_t FileNumber, SrcLoc Where = SrcLoc::current());
// Reads Count bytes at the current position into Destination; bytes past the end
// are delivered as 0.
void ReadBytes(int16_t FileNumber, int32_t Count, uint8_t* Destination,
               SrcLoc Where = SrcLoc::current());
void SeekByte(int16_t FileNumber, int32_t Position, SrcLoc Where = SrcLoc::current());
int32_t FileLength(int16_t FileNumber, SrcLoc Where = SrcLoc::current());

// Every data file opens only when it is a plain file (or a link to one): a
// directory, pipe, device or socket stops with "Path/File access error" at once.

// True when anything of that name (a file or a directory) exists; nothing is
// created. Names map onto the host as for opening.
bool FileExists(const std::string& Name);
// False when the name holds a character no file name may hold: one below code 32,
// * ? " + , : ; < = > [ ] | (a drive letter's colon at the start aside).
bool FileNameIsValid(const std::string& Name);
// True when the number is open.
bool FileIsOpen(int16_t FileNumber);
// The host's form of a name, as opening maps it ("fonts\a.fnt" gives "fonts/a.fnt").
std::string HostPath(const std::string& Name);

// The host folders of every file Tarn has tried to open ("." for the working
// directory), oldest first, each once: where a change may come from.
const std::vector<std::string>& FoldersRead();
// The host paths of every file Tarn has tried to open, oldest first, each once: a
// file that is a link may point into a folder of its own.
const std::vector<std::string>& FilesRead();

// Where the last field read by InputString or InputInteger (in any file) began: the
// 0-based byte offset into its file of the first byte the read looked at, leading
// spaces included. Kept after the read fails and the files are closed, so that a
// tool can say where a file went wrong.
extern int64_t LastFieldStart;

// What the file layer was last asked to do, so that a fatal report can name the
// data file a fault lies in. Every operation on a named or numbered file sets it.
// (Idle, not None: X11's headers make None a macro.)
enum class FileWork : uint8_t {
  Idle,
  Opening,  // opening a file; the fault came before it was open
  Field,    // reading a field of an open file, which began at LastFieldStart
  InFile,   // other work on an open file, or a field read that ended well
  Value,    // a value made from a field that began at LastFieldStart, FieldBeingRead
            // saying what went wrong with it
};
extern FileWork LastFileWork;
// The name its caller gave the file of LastFileWork ("info.twc", "fonts\mssans.fnt");
// "" for Idle, and for a file closed since.
std::string LastFileName();

// Host calls the file layer has made so far; tests use it to see that reading
// stays buffered.
extern uint64_t FileHostCalls;
