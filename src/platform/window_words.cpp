/*
 * Keeps each window's file and text lines, and raises one shared version number when a note
 * differs from what is stored or everything is cleared.
 */
#include "platform/window_words.h"

bool ShownWordsWanted;
std::map<int16_t, WindowWords> ShownWords;
uint32_t ShownWordsVersion;

// The desktop draws the active window's text on every pass: only a change counts.
void NoteWindowFile(int16_t Window, const std::string& File, bool Active) {
  WindowWords& Was = ShownWords[Window];
  if (Was.File == File && Was.Active == Active) return;
  Was.File = File;
  Was.Active = Active;
  ++ShownWordsVersion;
}

void NoteWindowLines(int16_t Window, const std::vector<DrawnLine>& Lines) {
  if (!ShownWordsWanted) return;
  WindowWords& Was = ShownWords[Window];
  if (Was.Lines == Lines) return;
  Was.Lines = Lines;
  ++ShownWordsVersion;
}

void ForgetWindowLines(int16_t Window) {
  // Unlike [], find adds no entry for a window never noted.
  const auto Found = ShownWords.find(Window);
  // The empty list clears the text but keeps File and Active.
  if (Found != ShownWords.end() && !Found->second.Lines.empty()) NoteWindowLines(Window, {});
}

void ForgetShownWords() {
  ShownWords.clear();
  ++ShownWordsVersion;
}
