#include "content/content.h"

#include "compat/source_location.h"
#include "platform/fatal.h"
#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/window_words.h"
#include "text/render.h"
#include "wm/drag.h"
#include "wm/windows.h"

// A window position plus a file's offset is a 16-bit value; a sum that does not fit
// stops as a number field out of range does. The report's place line names the
// offset's field, which began at FieldStart, and says what the sum did.
static int16_t Sum16(int32_t A, int32_t B, int32_t C, int64_t FieldStart, const std::string& Why,
                     std::source_location Where = std::source_location::current()) {
  const int32_t S = A + B + C;
  if (S < -32768 || S > 32767) {
    LastFieldStart = FieldStart;
    FieldBeingRead = Why;
    LastFileWork = FileWork::Value;
    FatalStop(ErrOverflow, Where);
  }
  return int16_t(S);
}

// Each field is named before it is read, so that a report of a fault in it names it.
static std::string StringField(int16_t N, int Field,
                               std::source_location Where = std::source_location::current()) {
  FieldBeingRead = ContentFieldNames[Field];
  return InputString(N, Where);
}
static int16_t IntegerField(int16_t N, int Field,
                            std::source_location Where = std::source_location::current()) {
  FieldBeingRead = ContentFieldNames[Field];
  return InputInteger(N, Where);
}

static void ReadAndShow(const std::string& File, int16_t Window) {
  const int16_t N = FreeFileNumber();
  OpenInput(File, N);
  const std::string Kind = StringField(N, 0);
  if (Kind == "Text") {
    const std::string Text = StringField(N, 1);
    const int16_t OffsetX = IntegerField(N, 2);
    const int64_t OffsetXStart = LastFieldStart;
    const int16_t OffsetY = IntegerField(N, 3);
    const int64_t OffsetYStart = LastFieldStart;
    int16_t Colour = IntegerField(N, 4);
    std::string Font = StringField(N, 5);
    if (Dragging == 0 && Window == ActiveWin) {
      const std::string Place = " and window " + std::to_string(Window) + "'s place leave 16 bits";
      int16_t X = Sum16(WinX1[Window], OffsetX, 2, OffsetXStart, "the x offset" + Place);
      int16_t Y = Sum16(WinY1[Window], OffsetY, 20, OffsetYStart, "the y offset" + Place);
      int16_t Attr = 0;
      DrawText(Text, X, Y, Colour, Font, Attr);
      // A font caught while being saved is drawn again next pass: the words wait for it.
      if (!LastReadHeldBack()) NoteWindowLines(Window, LastTextLines());
    }
  }
  CloseAllFiles();
}

// A person edits these files while the desktop runs: one caught in the middle of a
// save draws nothing this pass and is read again on the next.
void ShowContent(const std::string& File, int16_t Window) {
  NoteWindowFile(Window, File, Window == ActiveWin);
  ReadWhileSaving(File, [&] { ReadAndShow(File, Window); });
}
