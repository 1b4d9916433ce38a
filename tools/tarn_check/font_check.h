// The check of the fonts, each as the desktop opens it: every glyph record looked
// up and read as the renderer does it, and what each of the texts drawn in the font
// meets there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Something the desktop draws in a font.
struct FontUser {
  std::string What;       // "the \"Files\" label", "info.twc's text"
  std::string NamePlace;  // where the font is named: a content file's font field
  std::string TextPlace;  // where the text is, for what the text does
  std::string Text;
  int Window = 0;  // 0 for the chrome
  int16_t X = 0, Y = 0, Colour = 0;
  bool Draws = true;  // false for a text whose position does not fit (it stops)
};

// When the desktop first draws a window's text (0: the chrome), for the messages.
std::string WhenDrawn(int Window);

struct FontCheck {
  std::string Name;  // as first named
  std::vector<FontUser> Users;
};
extern std::vector<FontCheck> Fonts;  // in the order the desktop first opens them

// Notes a font the desktop opens and a text drawn in it: names of one file make one
// font, checked once for all its texts.
void UseFont(const std::string& Name, const FontUser& User);

void CheckFont(const FontCheck& F);
