// The PC mouse driver's services (reset, show, hide, status, move, ranges),
// provided from the host's pointer through the backend.
#pragma once
#include <cstdint>
#include <vector>

// Performs service AX with BX, CX, DX as inputs and leaves the results in all four,
// as the driver leaves them in the registers of the same names.
void MouseDriverService(int16_t& AX, int16_t& BX, int16_t& CX, int16_t& DX);

// Driver state the backends need to draw the pointer.
extern int16_t MouseDriverCounter;  // show counter: -1 after reset, drawn at 0
extern int16_t MouseDriverX;        // pointer position kept inside the ranges
extern int16_t MouseDriverY;
extern int16_t MouseDriverMinX, MouseDriverMaxX, MouseDriverMinY, MouseDriverMaxY;
inline bool MouseDriverVisible() { return MouseDriverCounter == 0; }

// Reads the host pointer, keeps it inside the ranges and, where it had to be
// kept, moves the host pointer back to the kept place.
void TrackPointer();
// Back to a driver that was never reset.
void ResetMouseDriver();

// For tests: while MouseDriverRecording is set, every service call appends the
// registers it was given. ResetMouseDriver switches it off and empties the log.
struct MouseDriverRegisters {
  int16_t AX, BX, CX, DX;
  bool operator==(const MouseDriverRegisters&) const = default;
};
extern bool MouseDriverRecording;
extern std::vector<MouseDriverRegisters> MouseDriverLog;
