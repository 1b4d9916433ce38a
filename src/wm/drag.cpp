#include "wm/drag.h"

int16_t Dragging, DragWin, DragOffX1, DragOffY1, DragOffX2, DragOffY2, DragLastX, DragLastY;

// Stand-in until dragging lands.
void HandleDrag() {}
