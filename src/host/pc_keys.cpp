/*
 * Turns special keys and their modifiers into key strings, an extended key being a null character
 * followed by its code. When several modifiers are held, Alt goes before Ctrl and Ctrl before
 * Shift.
 */
#include "host/pc_keys.h"

#include "host/desktop_state.h"

const PcExtendedCodes PcExtendedKeys[PcExtendedCount] = {
    {72, 72, 141, 152},   {80, 80, 145, 160},   {75, 75, 115, 155}, {77, 77, 116, 157},
    {71, 71, 119, 151},   {79, 79, 117, 159},   {73, 73, 132, 153}, {81, 81, 118, 161},
    {82, 82, 146, 162},   {83, 83, 147, 163},   {59, 84, 94, 104},  {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
};

const uint8_t PcAltCodes[PcAltCount] = {
    16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,   // Q W E R T Y U I O P [ ]
    30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,   // A S D F G H J K L ; ' `
    43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,        // \ Z X C V B N M , . /
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131,  // 1 2 3 4 5 6 7 8 9 0 - =
};

// The braces make two characters; from a literal starting with a null the string would come out
// empty. Codes above 127 turn negative where char is signed.
std::string PcExtended(int ScanCode) { return std::string{'\0', char(ScanCode)}; }

std::string PcExtendedKey(int Index, bool Shift, bool Ctrl, bool Alt, bool Cursor) {
  // Index must lie from 0 to PcExtendedCount - 1.
  const PcExtendedCodes& K = PcExtendedKeys[Index];
  // With Cursor set, Alt or Shift gives 0 and so an empty string, while Ctrl without Alt still
  // gives its code, even with Shift held.
  const uint8_t Code = Alt     ? (Cursor ? 0 : K.Alt)
                       : Ctrl  ? K.Ctrl
                       : Shift ? (Cursor ? 0 : K.Shift)
                               : K.Plain;
  return Code ? PcExtended(Code) : std::string();
}

std::string PcEscKey(bool Alt) { return Alt ? PcExtended(1) : EscKey; }

std::string PcBackspaceKey(bool Ctrl, bool Alt) {
  return Alt ? PcExtended(14) : Ctrl ? "\x7f" : "\b";
}

std::string PcTabKey(bool Shift, bool Ctrl, bool Alt) {
  return Alt ? PcExtended(165) : Ctrl ? PcExtended(148) : Shift ? PcExtended(15) : "\t";
}
