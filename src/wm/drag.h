// Dragging windows by their title bars.
#pragma once
#include <cstdint>

extern int16_t Dragging;
extern int16_t DragWin;
extern int16_t DragOffX1, DragOffY1, DragOffX2, DragOffY2;
extern int16_t DragLastX, DragLastY;

void HandleDrag();
void DragOutline(int16_t Win, int16_t Mode);
