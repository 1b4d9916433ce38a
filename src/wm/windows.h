// The window table and window frames.
#pragma once
#include <cstdint>
#include <string>

constexpr int WindowSlots = 16;
// Slot 0 is overwritten with the active window's corners on each HandleDrag call; the redraw after
// a drop starts at slot 1.
extern int16_t WinX1[WindowSlots];
extern int16_t WinY1[WindowSlots];
extern int16_t WinX2[WindowSlots];
extern int16_t WinY2[WindowSlots];
extern int16_t ActiveWin;

void RedrawWindow(int16_t Win);
void DrawWindow(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, const std::string& Title);
