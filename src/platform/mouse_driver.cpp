#include "platform/mouse_driver.h"

#include "platform/backend.h"

// Stand-in until the driver services land: a reset finds a mouse, status pumps.
void MouseDriverService(int16_t& AX, int16_t& BX, int16_t& CX, int16_t& DX) {
  if (AX == 0) AX = -1;
  if (AX == 3) {
    BackendPump();
    BX = CX = DX = 0;
  }
}

int16_t MouseDriverCounter = -1, MouseDriverX, MouseDriverY;
int16_t MouseDriverMinX, MouseDriverMaxX = 639, MouseDriverMinY, MouseDriverMaxY = 479;
void TrackPointer() {}
void ResetMouseDriver() {}
