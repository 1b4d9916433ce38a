// What each window shows, in words: the content file it shows and the lines of
// text last drawn into it, as the renderer broke and placed them. The desktop
// notes them as it draws; a host that tells the desktop in words (the web page's
// accessibility tree) reads them. Nothing here draws.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One line of a text as drawn: where its pen started, and its glyphs in order,
// each as the character it draws (32 to 126), SubstituteText for the substitute
// glyph. Markup draws nothing, so it has no place here.
struct DrawnLine {
  int32_t X, Y;
  std::string Text;
  bool operator==(const DrawnLine&) const = default;
};
constexpr char SubstituteText = 127;

struct WindowWords {
  std::string File;  // the content file the window shows
  bool Active = false;
  std::vector<DrawnLine> Lines;  // empty while the window shows no text
};

// Whether a host reads them: the renderer notes a text's lines only then, so that a
// desktop no one reads them on does no more on each pass than it always did.
extern bool ShownWordsWanted;
// By window number, for the windows the desktop has shown a content file in.
extern std::map<int16_t, WindowWords> ShownWords;
// Counts every change to ShownWords, so that a host tells only what changed.
extern uint32_t ShownWordsVersion;

void NoteWindowFile(int16_t Window, const std::string& File, bool Active);
void NoteWindowLines(int16_t Window, const std::vector<DrawnLine>& Lines);
// The window's face was drawn again over its text.
void ForgetWindowLines(int16_t Window);
void ForgetShownWords();
