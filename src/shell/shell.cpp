#include "shell/shell.h"

#include <string>

#include "content/content.h"
#include "devices/mouse.h"
#include "devices/palette.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/surface.h"
#include "shell/chrome.h"
#include "wm/drag.h"
#include "wm/windows.h"

int16_t DeskColor;

// The "Files" label is drawn once, at start-up. A font caught in the middle of a
// save draws nothing then, so the button is drawn again at the start of each pass
// until its label has been drawn, or the font's failure has lasted its grace and
// stopped the desktop: a fault in that font is always reported.
static bool FilesLabelMissing;

void InitShell() {
  PrintLine("Tarn 0.4a BETA BETA");
  PrintLine("Loading...");
  OpenGraphics();
  BuildMouseCode();
  if (MouseReset() != -1) {
    CloseGraphics();
    PrintLine("Error in INIT-2: Mouse not found");
    EndProgram(0);
  }
  LoadPalette();
}

void StartUp() {
  ReserveMouseCode();
  DeskColor = 14;
  InitShell();
  FillBox(0, 0, 639, 479, DeskColor);
  DrawTaskbar();
  DrawFilesButton(15);
  FilesLabelMissing = LastReadHeldBack();
  MouseShow();
  int16_t Left = 0, Top = 0, Right = 639, Bottom = 479;
  MouseLimits(Left, Top, Right, Bottom);
  WinX1[2] = 100, WinY1[2] = 150, WinX2[2] = 300, WinY2[2] = 300;
  WinX1[1] = 50, WinY1[1] = 50, WinX2[1] = 400, WinY2[1] = 200;
  RedrawWindow(1);
  RedrawWindow(2);
  ActiveWin = 2;
}

void MainLoopPass() {
  MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
  if (PollKey() == EscKey) ShutDown();
  if (FilesLabelMissing) {
    DrawFilesButton(15);
    FilesLabelMissing = LastReadHeldBack();
  }
  HandleDrag();
  ShowContent("info.twc", 1);
  ShowContent("app2.twc", 2);
}

void ShutDown() {
  MouseHide();
  // The dither: column by column, every pixel whose x and y are both odd.
  for (int16_t X = 0; X <= 639; ++X)
    for (int16_t Y = 0; Y <= 479; ++Y)
      if ((X & 1) && (Y & 1)) PutPixel(X, Y, 0);
  CloseGraphics();
  PrintLine("Shutdown complete.");
  EndProgram(0);
}
