// The text console and the keyboard: PrintLine, PollKey and the key buffer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

extern const std::string EscKey;

// Writes the bytes and CR LF at the cursor, then flushes.
void PrintLine(const std::string& Text);
// Writes bytes to the console as they are (the fatal report builds its lines so).
void ConsoleWrite(std::string_view Bytes);
// Console text written while the raster is up; the backends draw it over the
// presented picture, from the top left. Cleared when the raster opens or closes.
extern std::string ConsoleOverlay;

// Returns one waiting key without waiting, or the empty string: a one-character
// string for a character, code 0 and the PC scan code for an extended key.
std::string PollKey();

// The keyboard buffer, bounded as a PC's: the backends put keys in, PollKey takes
// them out. A key that does not fit is dropped.
constexpr int KeyBufferSize = 15;
void PushKey(const std::string& Key);
void DiscardKeys();
bool KeyWaiting();
