#include "wm/windows.h"

#include "platform/surface.h"
#include "platform/window_words.h"
#include "text/render.h"

int16_t WinX1[WindowSlots], WinY1[WindowSlots], WinX2[WindowSlots], WinY2[WindowSlots];
int16_t ActiveWin;

void RedrawWindow(int16_t Win) {
  if (Win < 0 || Win >= WindowSlots) return;
  if (WinX1[Win] == 0 && WinX2[Win] == 0) return;  // an empty slot
  ForgetWindowLines(Win);                          // the face covers the text
  DrawWindow(WinX1[Win], WinY1[Win], WinX2[Win], WinY2[Win], "");
}

// Dragging keeps every window within a few hundred pixels of the raster, so the
// offsets below stay far inside 16 bits.
void DrawWindow(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, const std::string& Title) {
  DrawBox(X1, Y1, X2, Y2, 0);                          // outer outline
  DrawLine(X1, Y1 + 18, X2, Y1 + 18, 0, -1);           // separator under the title
  DrawLine(X1 + 1, Y1 + 1, X2 - 1, Y1 + 1, 7, -1);     // title bar: top bevel
  DrawLine(X1 + 1, Y1 + 2, X1 + 1, Y1 + 16, 7, -1);    // left bevel
  DrawLine(X1 + 1, Y1 + 17, X2 - 1, Y1 + 17, 3, -1);   // bottom bevel
  DrawLine(X2 - 1, Y1 + 1, X2 - 1, Y1 + 16, 3, -1);    // right bevel
  FillBox(X1 + 2, Y1 + 2, X2 - 2, Y1 + 16, 15);        // title bar face
  DrawLine(X2 - 17, Y1 + 2, X2 - 17, Y1 + 16, 7, -1);  // groove, light side
  DrawLine(X2 - 18, Y1 + 2, X2 - 18, Y1 + 16, 3, -1);  // groove, dark side
  int16_t TextX = X1 + 2, TextY = Y1 + 2, Colour = 0, Attr = 0;
  std::string Font = "mssans";  // a fresh name each call: the renderer rewrites it
  DrawText(Title, TextX, TextY, Colour, Font, Attr);
  DrawLine(X1 + 1, Y1 + 19, X2 - 1, Y1 + 19, 7, -1);  // client area: top bevel
  DrawLine(X1 + 1, Y1 + 20, X1 + 1, Y2 - 2, 7, -1);   // left bevel
  DrawLine(X1 + 1, Y2 - 1, X2 - 1, Y2 - 1, 3, -1);    // bottom bevel
  DrawLine(X2 - 1, Y1 + 19, X2 - 1, Y2 - 2, 3, -1);   // right bevel
  FillBox(X1 + 2, Y1 + 20, X2 - 2, Y2 - 2, 15);       // client face
}
