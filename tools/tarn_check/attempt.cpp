#include "tarn_check/attempt.h"

#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/held_reads.h"

namespace {

// The message of the stop just reported on the headless console.
std::string StopMessage() {
  const std::string& Text = HeadlessConsoleText;
  const size_t At = Text.rfind(" in module ");
  if (At == std::string::npos) return "the program ends";
  size_t Start = Text.rfind("\r\n", At);
  Start = Start == std::string::npos ? 0 : Start + 2;
  return Text.substr(Start, At - Start);
}

}  // namespace

std::optional<std::string> Attempt(const std::function<void()>& Body) {
  CloseAllFiles();
  HeadlessReset();
  FailureGrace = 0;  // each file is read once, not in the middle of a save
  try {
    Body();
  } catch (const HeadlessStop&) {
    return StopMessage();
  }
  CloseAllFiles();
  return std::nullopt;
}
