// The keys a PC gives as two bytes, code 0 and a scan code, for the hosts to read
// their own key events into: each host names the same keys in the same order its
// own way (SDL by scan code, the page by key name) and takes the codes from here.
#pragma once
#include <cstdint>
#include <string>

// The PC's extended keys, in this order: Up, Down, Left, Right, Home, End, Page Up,
// Page Down, Insert, Delete (the keypad's cursor keys too, while Num Lock is off:
// the first ten), then F1 to F12. Each gives its scan code alone, with Shift, with
// Ctrl and with Alt (0 where the PC gives nothing).
struct PcExtendedCodes {
  uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr int PcExtendedCount = 22;
constexpr int PcCursorKeyCount = 10;
extern const PcExtendedCodes PcExtendedKeys[PcExtendedCount];

// Alt with a key of the main block gives code 0 and the key's scan code, by its
// place on the keyboard, in this order: Q to P, [ and ], A to L, ; ' and `, \,
// Z to M, the comma, the full stop, /, then the digits 1 to 0, - and = (which have
// codes of their own with Alt).
constexpr int PcAltCount = 47;
extern const uint8_t PcAltCodes[PcAltCount];

// The two bytes of an extended key.
std::string PcExtended(int ScanCode);
// The extended key Index gives with these modifiers (Alt before Ctrl before Shift),
// or "" where the PC gives nothing; Cursor is the keypad's cursor key of that row,
// which gives nothing with Shift or Alt.
std::string PcExtendedKey(int Index, bool Shift, bool Ctrl, bool Alt, bool Cursor = false);
// Esc, Backspace and Tab as a PC gives them with these modifiers.
std::string PcEscKey(bool Alt);
std::string PcBackspaceKey(bool Ctrl, bool Alt);
std::string PcTabKey(bool Shift, bool Ctrl, bool Alt);
