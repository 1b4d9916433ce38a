// The web backend's keys: the canvas's key presses as a PC gives them, into the
// key buffer, each a host event. Only keys the page would otherwise act on in a
// way that disturbs the desktop (scrolling, a quick find) are kept from the
// browser; its own shortcuts (F5, F11, F12, Ctrl+..., Alt+...) always reach it.
// Alt+Enter is the page's: it toggles full screen.
#include <emscripten/html5.h>

#include <cstring>
#include <iterator>
#include <string>

#include "host/console_font.h"
#include "host/desktop_state.h"
#include "host/pc_keys.h"
#include "host/web/web_parts.h"

namespace WebBackend {

namespace {

// The page's names of the PC's keys, in the order of pc_keys.h's tables: the
// extended keys by key name (the keypad's give the same names while Num Lock is
// off), the Alt keys by their place on the keyboard.
constexpr const char* ExtendedNames[] = {
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End", "PageUp", "PageDown",
    "Insert",  "Delete",    "F1",        "F2",         "F3",   "F4",  "F5",     "F6",
    "F7",      "F8",        "F9",        "F10",        "F11",  "F12",
};
static_assert(std::size(ExtendedNames) == PcExtendedCount);
constexpr const char* AltPlaces[] = {
    "KeyQ",      "KeyW",   "KeyE",      "KeyR",        "KeyT",         "KeyY",   "KeyU",
    "KeyI",      "KeyO",   "KeyP",      "BracketLeft", "BracketRight", "KeyA",   "KeyS",
    "KeyD",      "KeyF",   "KeyG",      "KeyH",        "KeyJ",         "KeyK",   "KeyL",
    "Semicolon", "Quote",  "Backquote", "Backslash",   "KeyZ",         "KeyX",   "KeyC",
    "KeyV",      "KeyB",   "KeyN",      "KeyM",        "Comma",        "Period", "Slash",
    "Digit1",    "Digit2", "Digit3",    "Digit4",      "Digit5",       "Digit6", "Digit7",
    "Digit8",    "Digit9", "Digit0",    "Minus",       "Equal",
};
static_assert(std::size(AltPlaces) == PcAltCount);

// The one character a key value stands for, or 0 when it names a key ("Shift",
// "Dead") rather than giving a character.
uint32_t SingleCharacter(const char* Utf8) {
  const unsigned char* P = reinterpret_cast<const unsigned char*>(Utf8);
  uint32_t Point = *P;
  if (Point < 0x80) return P[0] && !P[1] ? Point : 0;
  const int More = Point >= 0xF0 ? 3 : Point >= 0xE0 ? 2 : Point >= 0xC0 ? 1 : -1;
  if (More < 0) return 0;
  Point &= 0x3F >> More;
  for (int I = 1; I <= More; ++I) {
    if ((P[I] & 0xC0) != 0x80) return 0;
    Point = Point << 6 | (P[I] & 0x3F);
  }
  return P[More + 1] ? 0 : Point;
}

// The key as a PC gives it ("" for one it gives nothing for), and whether the
// browser must not act on it too.
std::string PcKey(const EmscriptenKeyboardEvent& E, bool& KeepFromBrowser) {
  const bool Shift = E.shiftKey, Ctrl = E.ctrlKey, Alt = E.altKey;
  // Keys with Ctrl, Alt or Meta are the browser's shortcuts as well; they are
  // given to the desktop and left to the browser.
  KeepFromBrowser = !Ctrl && !Alt && !E.metaKey;
  for (int I = 0; I < PcExtendedCount; ++I)
    if (std::strcmp(E.key, ExtendedNames[I]) == 0) {
      if (E.key[0] == 'F') KeepFromBrowser = false;  // F5, F11, F12, ...
      return PcExtendedKey(I, Shift, Ctrl, Alt);
    }
  const std::string Key = E.key;
  if (Key == "Escape") return PcEscKey(Alt);
  if (Key == "Enter") return Alt ? std::string() : Ctrl ? "\n" : "\r";
  if (Key == "Backspace") return PcBackspaceKey(Ctrl, Alt);
  if (Key == "Tab") {
    KeepFromBrowser = false;  // it moves the focus off the canvas
    return PcTabKey(Shift, Ctrl, Alt);
  }
  const uint32_t Character = SingleCharacter(E.key);
  if (Character == 0) {
    KeepFromBrowser = false;
    return "";
  }
  if (Alt && !Ctrl) {
    for (int I = 0; I < PcAltCount; ++I)
      if (std::strcmp(E.code, AltPlaces[I]) == 0) return PcExtended(PcAltCodes[I]);
    return "";
  }
  if (Ctrl) {
    if (Character >= 'a' && Character <= 'z') return std::string(1, char(Character - 'a' + 1));
    if (Character >= 'A' && Character <= 'Z') return std::string(1, char(Character - 'A' + 1));
    return "";
  }
  const int Byte = CodePageByte(Character);
  return Byte > 0 ? std::string(1, char(Byte)) : std::string();
}

EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* Event, void*) {
  bool KeepFromBrowser = false;
  const std::string Code = PcKey(*Event, KeepFromBrowser);
  if (Code.empty()) return EM_FALSE;
  PushKey(Code);
  HostEvent();
  return KeepFromBrowser ? EM_TRUE : EM_FALSE;
}

}  // namespace

void OpenKeys() { emscripten_set_keydown_callback(CanvasTarget, nullptr, EM_FALSE, KeyDown); }

void CloseKeys() { emscripten_set_keydown_callback(CanvasTarget, nullptr, EM_FALSE, nullptr); }

}  // namespace WebBackend
