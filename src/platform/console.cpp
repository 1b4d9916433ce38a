#include "platform/console.h"

#include <deque>

#include "platform/backend.h"
#include "platform/surface.h"

const std::string EscKey(1, '\x1b');
std::string ConsoleOverlay;

static std::deque<std::string> KeyBuffer;

void ConsoleWrite(std::string_view Bytes) {
  BackendWriteConsole(Bytes);
  if (GraphicsShown) ConsoleOverlay.append(Bytes);
}

void PrintLine(const std::string& Text) { ConsoleWrite(Text + "\r\n"); }

// The host's key events reach the buffer in the pump at the start of every pass
// (the mouse status call), so taking a key needs no look at the host of its own.
std::string PollKey() {
  if (KeyBuffer.empty()) return "";
  std::string Key = KeyBuffer.front();
  KeyBuffer.pop_front();
  return Key;
}

void PushKey(const std::string& Key) {
  if (KeyBuffer.size() < KeyBufferSize) KeyBuffer.push_back(Key);
}

void DiscardKeys() { KeyBuffer.clear(); }

bool KeyWaiting() { return !KeyBuffer.empty(); }
