// The fatal error report: every failure of a platform operation ends here.
#pragma once
#include <cstdint>
#include <string>

#include "compat/source_location.h"

enum : int16_t {
  ErrIllegalFunctionCall = 5,
  ErrOverflow = 6,
  ErrOutOfMemory = 7,
  ErrSubscriptOutOfRange = 9,
  ErrTypeMismatch = 13,
  ErrOutOfStringSpace = 14,
  ErrBadFileNameOrNumber = 52,
  ErrFileNotFound = 53,
  ErrBadFileMode = 54,
  ErrFileAlreadyOpen = 55,
  ErrDeviceIO = 57,
  ErrInputPastEnd = 62,
  ErrBadRecordNumber = 63,
  ErrBadFileName = 64,
  ErrPermissionDenied = 70,
  ErrDiskNotReady = 71,
  ErrDiskMedia = 72,
  ErrPathFileAccess = 75,
  ErrPathNotFound = 76,
};

// The message of an error number; "Unprintable error" for a number with none.
std::string ErrorText(int16_t ErrorNumber);
extern const char ModuleName[9];  // "TARN040 "

// Writes the report, closes every file, waits for a key when a person sits at the
// console, gives the display back and ends with exit code 0. Where names the call
// of the failing operation; it is reported as a source file number and a line.
[[noreturn]] void FatalStop(int16_t ErrorNumber,
                            std::source_location Where = std::source_location::current());
// The segment and offset the report shows for a place in the program.
void CodeLocation(std::source_location Where, uint16_t& Segment, uint16_t& Offset);
