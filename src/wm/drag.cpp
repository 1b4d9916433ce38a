#include "wm/drag.h"

#include "devices/mouse.h"
#include "platform/surface.h"
#include "wm/desk.h"
#include "wm/windows.h"

int16_t Dragging, DragWin, DragOffX1, DragOffY1, DragOffX2, DragOffY2, DragLastX, DragLastY;

void DragOutline(int16_t Win, int16_t Mode) {
  if (Mode == 1) {
    FillBox(WinX1[Win], WinY1[Win], WinX2[Win], WinY2[Win], DeskColor);
    DrawBox(WinX1[Win], WinY1[Win], WinX2[Win], WinY2[Win], 7);
  } else if (Mode == 0) {
    DrawBox(WinX1[Win], WinY1[Win], WinX2[Win], WinY2[Win], DeskColor);
  }
}

// The title bar left of the groove, its light bevel included, its bottom bevel row
// and the right-hand square excluded. All comparisons strict and signed.
static bool InTitleZone(int I) {
  return WinX1[I] < MouseX && MouseX < WinX2[I] - 18 && WinY1[I] < MouseY && MouseY < WinY1[I] + 17;
}

static bool InsideWindow(int I) {
  return WinX1[I] < MouseX && MouseX < WinX2[I] && WinY1[I] < MouseY && MouseY < WinY2[I];
}

void HandleDrag() {
  // 1. Slot 0 copies the active window.
  WinX1[0] = WinX1[ActiveWin];
  WinY1[0] = WinY1[ActiveWin];
  WinX2[0] = WinX2[ActiveWin];
  WinY2[0] = WinY2[ActiveWin];

  // 2. Grab: the active window covers the title bars beneath it.
  if (MouseLeft == -1 && Dragging == 0) {
    for (int16_t I = 0; I < WindowSlots; ++I) {
      if (!InTitleZone(I)) continue;
      if (I != ActiveWin && InsideWindow(ActiveWin)) continue;
      Dragging = 1;
      if (I != 0) ActiveWin = I;
      DragOffX1 = MouseX - WinX1[I];
      DragOffY1 = MouseY - WinY1[I];
      DragOffX2 = WinX2[I] - MouseX;
      DragOffY2 = WinY2[I] - MouseY;
      DragWin = I;
      MouseHide();
      DragOutline(I, 1);
      break;
    }
  }

  // 3. Follow: the pointer range keeps the window between rows 21 and 459.
  if (Dragging == 1) {
    int16_t Left = 0, Top = DragOffY1 + 21, Right = 639, Bottom = 459 - DragOffY2;
    MouseLimits(Left, Top, Right, Bottom);
    if (DragWin == 0) DragWin = ActiveWin;
    if (MouseX != DragLastX || MouseY != DragLastY) {
      DragOutline(DragWin, 0);
      WinX1[DragWin] = MouseX - DragOffX1;
      WinY1[DragWin] = MouseY - DragOffY1;
      WinX2[DragWin] = MouseX + DragOffX2;
      WinY2[DragWin] = MouseY + DragOffY2;
      DragOutline(DragWin, 1);
    }
    DragLastX = MouseX;
    DragLastY = MouseY;
  }

  // 4. Drop: every window drawn again in slot order, the active one once more on top.
  if (MouseLeft == 0 && Dragging == 1) {
    int16_t Left = 0, Top = 0, Right = 639, Bottom = 479;
    MouseLimits(Left, Top, Right, Bottom);
    Dragging = 0;
    for (int16_t I = 1; I < WindowSlots; ++I) RedrawWindow(I);
    RedrawWindow(ActiveWin);
    MouseShow();
  }
}
