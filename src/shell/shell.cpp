#include "shell/shell.h"

#include <string>

#include "content/content.h"
#include "devices/mouse.h"
#include "devices/palette.h"
#include "platform/console.h"
#include "platform/held_reads.h"
#include "platform/program_end.h"
#include "platform/pump.h"
#include "platform/surface.h"
#include "shell/chrome.h"
#include "text/render.h"
#include "wm/desk.h"
#include "wm/drag.h"
#include "wm/windows.h"

// The "Files" label is drawn once, at start-up, before any window. Its font may be
// caught in the middle of a save then, so Tarn gives it the grace any file being
// saved gets:
// - A font that fails to read (cut short, a broken record) holds start-up at the
//   label: each pass draws the button again, and the windows follow once the label
//   has drawn. A fault that lasts its grace stops the desktop there, so the report
//   stands over the desktop as start-up left it, with no window drawn yet.
// - A font that is missing, empty or not a font draws no label and is no fault, but
//   it may be a moment from being written whole: the button is drawn again on each
//   pass until the label draws or the grace has passed since start-up.
static bool StartUpAtLabel;
static bool FilesLabelMissing;
static int64_t LabelFirstDrawn;

// Steps 7 on: the pointer, its range and the two windows.
static void FinishStartUp() {
  MouseShow();
  int16_t Left = 0, Top = 0, Right = 639, Bottom = 479;
  MouseLimits(Left, Top, Right, Bottom);
  WinX1[2] = 100, WinY1[2] = 150, WinX2[2] = 300, WinY2[2] = 300;
  WinX1[1] = 50, WinY1[1] = 50, WinX2[1] = 400, WinY2[1] = 200;
  RedrawWindow(1);
  RedrawWindow(2);
  ActiveWin = 2;
}

// Once the button has been drawn: whether its label still needs another look.
static void NoteLabel() {
  StartUpAtLabel = LastReadHeldBack();
  FilesLabelMissing =
      !StartUpAtLabel && !LastTextFoundFont() && GraceClock() - LabelFirstDrawn < FailureGrace;
}

bool FilesLabelAwaited() { return StartUpAtLabel || FilesLabelMissing; }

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
  LabelFirstDrawn = GraceClock();
  DrawFilesButton(15);
  NoteLabel();
  if (!StartUpAtLabel) FinishStartUp();
}

void MainLoopPass() {
  PumpHost();
  MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
  if (PollKey() == EscKey) ShutDown();
  if (StartUpAtLabel) {
    // Start-up is still at the label: nothing past it runs until it has drawn.
    DrawFilesButton(15);
    NoteLabel();
    if (!StartUpAtLabel) FinishStartUp();
    return;
  }
  if (FilesLabelMissing) {
    DrawFilesButton(15);
    NoteLabel();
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
