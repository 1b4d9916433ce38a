#include "devices/mouse.h"

#include "platform/mouse_driver.h"

int16_t MouseLeft, MouseRight, MouseX, MouseY;
std::string MouseCode;

// Stand-ins until the mouse interface lands.
void ReserveMouseCode() { MouseCode.assign(57, ' '); }
void BuildMouseCode() {}
void MouseCall(int16_t& AX, int16_t& BX, int16_t& CX, int16_t& DX) { MouseDriverService(AX, BX, CX, DX); }
int16_t MouseReset() {
  int16_t AX = 0, BX = 0, CX = 0, DX = 0;
  MouseCall(AX, BX, CX, DX);
  return AX;
}
void MouseShow() {}
void MouseHide() {}
void MouseStatus(int16_t& Left, int16_t& Right, int16_t& X, int16_t& Y) {
  int16_t AX = 3, BX = 0, CX = 0, DX = 0;
  MouseCall(AX, BX, CX, DX);
  Left = (BX & 1) ? -1 : 0;
  Right = (BX & 2) ? -1 : 0;
  X = CX;
  Y = DX;
}
void MouseLimits(int16_t&, int16_t&, int16_t&, int16_t&) {}
