#include "platform/fatal.h"

#include <cstdio>
#include <string_view>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/program_end.h"
#include "platform/surface.h"

const char ModuleName[9] = "TARN040 ";

std::string ErrorText(int16_t ErrorNumber) {
  switch (ErrorNumber) {
    case ErrIllegalFunctionCall: return "Illegal function call";
    case ErrOverflow: return "Overflow";
    case ErrOutOfMemory: return "Out of memory";
    case ErrSubscriptOutOfRange: return "Subscript out of range";
    case ErrTypeMismatch: return "Type mismatch";
    case ErrOutOfStringSpace: return "Out of string space";
    case ErrBadFileNameOrNumber: return "Bad file name or number";
    case ErrFileNotFound: return "File not found";
    case ErrBadFileMode: return "Bad file mode";
    case ErrFileAlreadyOpen: return "File already open";
    case ErrDeviceIO: return "Device I/O error";
    case ErrInputPastEnd: return "Input past end of file";
    case ErrBadRecordNumber: return "Bad record number";
    case ErrBadFileName: return "Bad file name";
    case ErrPermissionDenied: return "Permission denied";
    case ErrDiskNotReady: return "Disk not ready";
    case ErrDiskMedia: return "Disk-media error";
    case ErrPathFileAccess: return "Path/File access error";
    case ErrPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

// The segment names the source file (a 16-bit hash of its base name), the offset
// the line of the call.
void CodeLocation(std::source_location Where, uint16_t& Segment, uint16_t& Offset) {
  std::string_view File = Where.file_name();
  if (auto Slash = File.find_last_of('/'); Slash != std::string_view::npos)
    File.remove_prefix(Slash + 1);
  uint32_t Hash = 2166136261u;
  for (unsigned char C : File) Hash = (Hash ^ C) * 16777619u;
  Segment = uint16_t(Hash ^ (Hash >> 16));
  Offset = uint16_t(Where.line());
}

static std::string Hex4(uint16_t V) {
  char Buf[5];
  std::snprintf(Buf, sizeof Buf, "%04X", unsigned(V));
  return Buf;
}

// True from the start of a report to the end of the program (or, in a test, until
// the stop unwinds).
static bool ReportUnderWay;

void FatalStop(int16_t ErrorNumber, std::source_location Where) {
  // A failure while the report stands (the display lost in the closing hold, say)
  // ends the program: the first report is the one that says what went wrong.
  if (ReportUnderWay) EndProgram(0);
  // A file that may be in the middle of being saved gets another try first.
  HoldStopWhileSaving(ErrorNumber, Where);
  struct UnderWay {
    UnderWay() { ReportUnderWay = true; }
    ~UnderWay() { ReportUnderWay = false; }
  } Report;
  uint16_t Segment, Offset;
  CodeLocation(Where, Segment, Offset);
  ConsoleWrite("\r\n" + ErrorText(ErrorNumber) + " in " + "module " + ModuleName + " at address " +
               Hex4(Segment) + ":" + Hex4(Offset) + "\r\n");
  // Where the fault lies, for the person, apart from the report's own bytes.
  if (const std::string Place = FaultPlaceLine(ErrorNumber); !Place.empty())
    BackendWriteDiagnostic(Place);
  CloseAllFiles();
  if (BackendConsoleInteractive()) {
    ConsoleWrite("\r\nHit any key to return to system");
    // The pause before the wait: 200 x 1,000 empty iterations.
    for (int I = 0; I < 200 * 1000; ++I) asm volatile("");
    BackendPollEvents();
    DiscardKeys();
    BackendWaitKey();
    ConsoleWrite("\r\n");
  }
  CloseGraphics();
  EndProgram(0);
}
