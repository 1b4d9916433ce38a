/*
 * Checks the strings that keys turn into under Shift, Ctrl and Alt: one plain character, a zero
 * byte followed by a code, or an empty string when the key gives nothing. The table covers cursor
 * and function keys through PcExtendedKey, and the second test the keys that have functions of
 * their own.
 */
#include "host/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The braces build the string from two characters, so the leading zero byte is kept; built from a
// C string it would end there and be empty.
std::string Two(int ScanCode) { return std::string{'\0', char(ScanCode)}; }

// Which code a key gives with several modifiers held: Alt wins over Ctrl, Ctrl
// over Shift; the keypad's cursor keys give nothing with Shift or Alt.
TEST(PcKeys, TheModifiersPickTheCodeInTheirOrder) {
  const struct {
    const char* Name;
    // The function keys follow on from 10, so F12 is 10 + 11 = 21.
    int Index;
    bool Shift, Ctrl, Alt, Cursor;
    std::string Want;
  } Cases[] = {
      {"Up", 0, false, false, false, false, Two(72)},
      {"Shift+Up", 0, true, false, false, false, Two(72)},
      {"Ctrl+Shift+Up", 0, true, true, false, false, Two(141)},
      {"Alt+Ctrl+Up", 0, false, true, true, false, Two(152)},
      {"Delete", 9, false, false, false, false, Two(83)},
      {"Shift+F1", 10, true, false, false, false, Two(84)},
      {"Alt+F12", 21, false, false, true, false, Two(140)},
      {"keypad Up", 0, false, false, false, true, Two(72)},
      {"keypad Ctrl+Up", 0, false, true, false, true, Two(141)},
      {"keypad Shift+Up", 0, true, false, false, true, ""},
      {"keypad Alt+Up", 0, false, false, true, true, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(PcExtendedKey(C.Index, C.Shift, C.Ctrl, C.Alt, C.Cursor), C.Want) << C.Name;
}

// The same order holds here: with the last two flags set, Tab gives the last one's code, 165.
TEST(PcKeys, TabBackspaceAndEscWithTheirModifiers) {
  EXPECT_EQ(PcTabKey(false, false, false), "\t");
  EXPECT_EQ(PcTabKey(true, false, false), Two(15));
  EXPECT_EQ(PcTabKey(true, true, false), Two(148));
  EXPECT_EQ(PcTabKey(false, true, true), Two(165));
  EXPECT_EQ(PcBackspaceKey(false, false), "\b");
  EXPECT_EQ(PcBackspaceKey(true, false), "\x7f");
  EXPECT_EQ(PcBackspaceKey(true, true), Two(14));
  EXPECT_EQ(PcEscKey(false), "\x1b");
  EXPECT_EQ(PcEscKey(true), Two(1));
}

}  // namespace
