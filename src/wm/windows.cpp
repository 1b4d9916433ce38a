#include "wm/windows.h"

int16_t WinX1[WindowSlots], WinY1[WindowSlots], WinX2[WindowSlots], WinY2[WindowSlots];
int16_t ActiveWin;

// Stand-in until window frames land.
void RedrawWindow(int16_t) {}
