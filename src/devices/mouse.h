// The mouse interface: the call stub and the six wrappers the system uses.
#pragma once
#include <cstdint>
#include <string>

// Mouse state, written only by MouseStatus from the main loop.
extern int16_t MouseLeft;
extern int16_t MouseRight;
extern int16_t MouseX;
extern int16_t MouseY;

// The 57-byte driver entry routine, created as blanks and filled from its text.
extern std::string MouseCode;
extern const char* const MouseCodeText[4];
void ReserveMouseCode();
void BuildMouseCode();

void MouseCall(int16_t& AX, int16_t& BX, int16_t& CX, int16_t& DX);
int16_t MouseReset();
void MouseShow();
void MouseHide();
void MouseStatus(int16_t& Left, int16_t& Right, int16_t& X, int16_t& Y);
void MouseSetPos(int16_t& X, int16_t& Y);
void MouseLimits(int16_t& X1, int16_t& Y1, int16_t& X2, int16_t& Y2);
