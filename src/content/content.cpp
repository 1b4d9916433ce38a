#include "content/content.h"

#include "platform/fatal.h"
#include "platform/files.h"
#include "text/render.h"
#include "wm/drag.h"
#include "wm/windows.h"

// A window position plus a file's offset is a 16-bit value; a sum that does not fit
// stops as a number field out of range does.
static int16_t Sum16(int32_t A, int32_t B, int32_t C,
                     std::source_location Where = std::source_location::current()) {
  const int32_t S = A + B + C;
  if (S < -32768 || S > 32767) FatalStop(ErrOverflow, Where);
  return int16_t(S);
}

static void ReadAndShow(const std::string& File, int16_t Window) {
  const int16_t N = FreeFileNumber();
  OpenInput(File, N);
  const std::string Kind = InputString(N);
  if (Kind == "Text") {
    const std::string Text = InputString(N);
    const int16_t OffsetX = InputInteger(N);
    const int16_t OffsetY = InputInteger(N);
    int16_t Colour = InputInteger(N);
    std::string Font = InputString(N);
    if (Dragging == 0 && Window == ActiveWin) {
      int16_t X = Sum16(WinX1[Window], OffsetX, 2);
      int16_t Y = Sum16(WinY1[Window], OffsetY, 20);
      int16_t Attr = 0;
      DrawText(Text, X, Y, Colour, Font, Attr);
    }
  }
  CloseAllFiles();
}

// A person edits these files while the desktop runs: one caught in the middle of a
// save draws nothing this pass and is read again on the next.
void ShowContent(const std::string& File, int16_t Window) {
  ReadWhileSaving(File, [&] { ReadAndShow(File, Window); });
}
