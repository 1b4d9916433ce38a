// The web backend's keys: the canvas's key presses as a PC gives them, into the
// key buffer, each a host event. Only keys the page would otherwise act on in a
// way that disturbs the desktop (scrolling, a quick find) are kept from the
// browser; its own shortcuts (F5, F11, F12, Ctrl+..., Alt+...) always reach it.
// Alt+Enter is the page's: it toggles full screen.
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "host/console_font.h"
#include "host/web/web_parts.h"
#include "host/desktop_state.h"

namespace WebBackend {

namespace {

std::string Extended(int ScanCode) { return std::string{'\0', char(ScanCode)}; }

// The PC's extended keys by the page's key name (the keypad's give the same names
// while Num Lock is off): the scan code alone, with Shift, with Ctrl, with Alt (0
// where the PC gives nothing).
struct ExtendedKey {
  const char* Key;
  uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr ExtendedKey ExtendedKeys[] = {
    {"ArrowUp", 72, 72, 141, 152},   {"ArrowDown", 80, 80, 145, 160},
    {"ArrowLeft", 75, 75, 115, 155}, {"ArrowRight", 77, 77, 116, 157},
    {"Home", 71, 71, 119, 151},      {"End", 79, 79, 117, 159},
    {"PageUp", 73, 73, 132, 153},    {"PageDown", 81, 81, 118, 161},
    {"Insert", 82, 82, 146, 162},    {"Delete", 83, 83, 147, 163},
    {"F1", 59, 84, 94, 104},         {"F2", 60, 85, 95, 105},
    {"F3", 61, 86, 96, 106},         {"F4", 62, 87, 97, 107},
    {"F5", 63, 88, 98, 108},         {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},        {"F8", 66, 91, 101, 111},
    {"F9", 67, 92, 102, 112},        {"F10", 68, 93, 103, 113},
    {"F11", 133, 135, 137, 139},     {"F12", 134, 136, 138, 140},
};

// Alt with a key of the main block gives code 0 and its scan code, by the key's
// place on the keyboard (the digits, - and = have codes of their own with Alt).
struct PlacedKey {
  const char* Code;
  uint8_t AltCode;
};
constexpr PlacedKey AltKeys[] = {
    {"KeyQ", 16},  {"KeyW", 17},  {"KeyE", 18},         {"KeyR", 19},         {"KeyT", 20},
    {"KeyY", 21},  {"KeyU", 22},  {"KeyI", 23},         {"KeyO", 24},         {"KeyP", 25},
    {"BracketLeft", 26},          {"BracketRight", 27}, {"KeyA", 30},         {"KeyS", 31},
    {"KeyD", 32},  {"KeyF", 33},  {"KeyG", 34},         {"KeyH", 35},         {"KeyJ", 36},
    {"KeyK", 37},  {"KeyL", 38},  {"Semicolon", 39},    {"Quote", 40},        {"Backquote", 41},
    {"Backslash", 43},            {"KeyZ", 44},         {"KeyX", 45},         {"KeyC", 46},
    {"KeyV", 47},  {"KeyB", 48},  {"KeyN", 49},         {"KeyM", 50},         {"Comma", 51},
    {"Period", 52}, {"Slash", 53}, {"Digit1", 120},     {"Digit2", 121},      {"Digit3", 122},
    {"Digit4", 123}, {"Digit5", 124}, {"Digit6", 125},  {"Digit7", 126},      {"Digit8", 127},
    {"Digit9", 128}, {"Digit0", 129}, {"Minus", 130},   {"Equal", 131},
};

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
  for (const ExtendedKey& K : ExtendedKeys)
    if (std::strcmp(E.key, K.Key) == 0) {
      if (K.Key[0] == 'F') KeepFromBrowser = false;  // F5, F11, F12, ...
      const uint8_t Code = Alt ? K.Alt : Ctrl ? K.Ctrl : Shift ? K.Shift : K.Plain;
      return Code ? Extended(Code) : std::string();
    }
  const std::string Key = E.key;
  if (Key == "Escape") return Alt ? Extended(1) : EscKey;
  if (Key == "Enter") return Alt ? std::string() : Ctrl ? "\n" : "\r";
  if (Key == "Backspace") return Alt ? Extended(14) : Ctrl ? "\x7f" : "\b";
  if (Key == "Tab") {
    KeepFromBrowser = false;  // it moves the focus off the canvas
    return Alt ? Extended(165) : Ctrl ? Extended(148) : Shift ? Extended(15) : "\t";
  }
  const uint32_t Character = SingleCharacter(E.key);
  if (Character == 0) {
    KeepFromBrowser = false;
    return "";
  }
  if (Alt && !Ctrl) {
    for (const PlacedKey& P : AltKeys)
      if (std::strcmp(E.code, P.Code) == 0) return Extended(P.AltCode);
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
