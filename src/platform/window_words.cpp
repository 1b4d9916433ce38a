#include "platform/window_words.h"

std::map<int16_t, WindowWords> ShownWords;
uint32_t ShownWordsVersion;

// The desktop draws the active window's text on every pass: only a change counts.
static void Note(int16_t Window, const WindowWords& Now) {
  WindowWords& Was = ShownWords[Window];
  if (Was == Now) return;
  Was = Now;
  ++ShownWordsVersion;
}

void NoteWindowFile(int16_t Window, const std::string& File, bool Active) {
  WindowWords Now = ShownWords[Window];
  Now.File = File;
  Now.Active = Active;
  Note(Window, Now);
}

void NoteWindowLines(int16_t Window, const std::vector<DrawnLine>& Lines) {
  WindowWords Now = ShownWords[Window];
  Now.Lines = Lines;
  Note(Window, Now);
}

void ForgetWindowLines(int16_t Window) {
  const auto Found = ShownWords.find(Window);
  if (Found != ShownWords.end() && !Found->second.Lines.empty()) NoteWindowLines(Window, {});
}

void ForgetShownWords() {
  ShownWords.clear();
  ++ShownWordsVersion;
}
