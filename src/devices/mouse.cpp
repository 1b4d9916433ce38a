// The mouse interface: one call path to the driver and a thin wrapper for each
// service Tarn uses. Every wrapper starts from four registers at 0 and sets only
// the ones its service reads.
#include "devices/mouse.h"

#include <charconv>
#include <string_view>

#include "platform/mouse_driver.h"

int16_t MouseLeft, MouseRight, MouseX, MouseY;
std::string MouseCode;

// The driver entry routine as x86 real-mode code, 57 bytes. On the host it cannot
// run; it is kept byte for byte so that MouseCode holds what it always held.
const char* const MouseCodeText[4] = {
    "55,89,E5,8B,5E,0C,8B,07,50,8B,5E,0A,8B,07,50,8B",
    "5E,08,8B,0F,8B,5E,06,8B,17,5B,58,1E,07,CD,33,53",
    "8B,5E,0C,89,07,58,8B,5E,0A,89,07,8B,5E,08,89,0F",
    "8B,5E,06,89,17,5D,CA,08,00",
};

void ReserveMouseCode() { MouseCode.assign(57, ' '); }

void BuildMouseCode() {
  size_t I = 0;  // byte of MouseCode, counted from 0
  for (std::string_view Line : MouseCodeText) {
    while (!Line.empty()) {
      const size_t Comma = Line.find(',');
      const std::string_view Item = Line.substr(0, Comma);
      unsigned Value = 0;
      std::from_chars(Item.data(), Item.data() + Item.size(), Value, 16);
      // Written over the byte in place: the string keeps its length.
      if (I < MouseCode.size()) MouseCode[I] = char(Value);
      ++I;
      Line = Comma == std::string_view::npos ? std::string_view() : Line.substr(Comma + 1);
    }
  }
}

// The driver's services take and give their values in the four registers, so the
// caller's four variables go in and come back rewritten.
void MouseCall(int16_t& AX, int16_t& BX, int16_t& CX, int16_t& DX) {
  MouseDriverService(AX, BX, CX, DX);
}

int16_t MouseReset() {
  int16_t AX = 0, BX = 0, CX = 0, DX = 0;
  MouseCall(AX, BX, CX, DX);
  return AX;
}

void MouseShow() {
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  MouseCall(AX, BX, CX, DX);
}

void MouseHide() {
  int16_t AX = 2, BX = 0, CX = 0, DX = 0;
  MouseCall(AX, BX, CX, DX);
}

void MouseStatus(int16_t& Left, int16_t& Right, int16_t& X, int16_t& Y) {
  int16_t AX = 3, BX = 0, CX = 0, DX = 0;
  MouseCall(AX, BX, CX, DX);
  // Only the left and right buttons count; the middle one and higher bits do not.
  Left = (BX & 1) ? -1 : 0;
  Right = (BX & 2) ? -1 : 0;
  X = CX;
  Y = DX;
}

void MouseSetPos(int16_t& X, int16_t& Y) {
  int16_t AX = 4, BX = 0, CX = X, DX = Y;
  MouseCall(AX, BX, CX, DX);
}

// The horizontal range first, then the vertical one.
void MouseLimits(int16_t& X1, int16_t& Y1, int16_t& X2, int16_t& Y2) {
  int16_t AX = 7, BX = 0, CX = X1, DX = X2;
  MouseCall(AX, BX, CX, DX);
  AX = 8, BX = 0, CX = Y1, DX = Y2;
  MouseCall(AX, BX, CX, DX);
}
