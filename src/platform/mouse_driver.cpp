// The PC mouse driver's services, provided from the host pointer. The host
// pointer goes where the hand moves it; the driver keeps its own position inside
// the ranges and pulls the host pointer back to that position, so the pointer
// stops at the edge of its range and leaves it again the moment the hand turns.
#include "platform/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "platform/backend.h"

int16_t MouseDriverCounter = -1, MouseDriverX, MouseDriverY;
int16_t MouseDriverMinX, MouseDriverMaxX = 639, MouseDriverMinY, MouseDriverMaxY = 479;

bool MouseDriverRecording;
std::vector<MouseDriverRegisters> MouseDriverLog;

namespace {

int16_t KeepInside(int32_t V, int16_t Low, int16_t High) {
  return int16_t(std::clamp<int32_t>(V, Low, High));
}

// Puts the driver's position at (X, Y) kept inside the ranges, and the host
// pointer there too.
void PlacePointer(int32_t X, int32_t Y) {
  MouseDriverX = KeepInside(X, MouseDriverMinX, MouseDriverMaxX);
  MouseDriverY = KeepInside(Y, MouseDriverMinY, MouseDriverMaxY);
  BackendMovePointer(MouseDriverX, MouseDriverY);
}

// A range given the wrong way round (lowest above highest) is taken with its ends
// swapped, as PC mouse drivers do. Tarn itself never sets one.
void SetRange(int16_t Lowest, int16_t Highest, int16_t& Min, int16_t& Max) {
  if (Lowest > Highest) std::swap(Lowest, Highest);
  Min = Lowest;
  Max = Highest;
}

// Reads the host pointer into the driver's position, kept inside the ranges, and
// gives the buttons of the same reading.
uint16_t Track() {
  int32_t X = 0, Y = 0;
  uint16_t Buttons = 0;
  BackendReadPointer(X, Y, Buttons);
  MouseDriverX = KeepInside(X, MouseDriverMinX, MouseDriverMaxX);
  MouseDriverY = KeepInside(Y, MouseDriverMinY, MouseDriverMaxY);
  // Only a pointer that ran past an edge is moved: one inside is never disturbed.
  if (MouseDriverX != X || MouseDriverY != Y) BackendMovePointer(MouseDriverX, MouseDriverY);
  return Buttons;
}

}  // namespace

void TrackPointer() { Track(); }

void MouseDriverService(int16_t& AX, int16_t& BX, int16_t& CX, int16_t& DX) {
  if (MouseDriverRecording) MouseDriverLog.push_back({AX, BX, CX, DX});
  switch (AX) {
    case 0:  // reset: hidden, whole-screen ranges
      MouseDriverCounter = -1;
      MouseDriverMinX = 0, MouseDriverMaxX = 639;
      MouseDriverMinY = 0, MouseDriverMaxY = 479;
      AX = BackendMousePresent() ? -1 : 0;
      break;
    case 1:  // show
      if (MouseDriverCounter < 0) ++MouseDriverCounter;
      break;
    case 2:  // hide
      if (MouseDriverCounter > INT16_MIN) --MouseDriverCounter;
      break;
    case 3:  // buttons and position, read at this moment
      BX = int16_t(Track() & 7);
      CX = MouseDriverX;
      DX = MouseDriverY;
      break;
    case 4:  // move
      PlacePointer(CX, DX);
      break;
    case 7:  // horizontal range; the pointer moves inside at once
      SetRange(CX, DX, MouseDriverMinX, MouseDriverMaxX);
      TrackPointer();
      break;
    case 8:  // vertical range
      SetRange(CX, DX, MouseDriverMinY, MouseDriverMaxY);
      TrackPointer();
      break;
    default:  // a service Tarn does not use: the registers stay as they are
      break;
  }
}

void ResetMouseDriver() {
  MouseDriverCounter = -1;
  MouseDriverX = MouseDriverY = 0;
  MouseDriverMinX = 0, MouseDriverMaxX = 639;
  MouseDriverMinY = 0, MouseDriverMaxY = 479;
  MouseDriverRecording = false;
  MouseDriverLog.clear();
}
