/*
 * Checks PassWaitTime against a table of wake states, where 0 means the next pass runs now and a
 * larger number is how long the platform may sleep.
 */
#include "platform/pass_wake.h"

#include <gtest/gtest.h>

namespace {

// Whether the next pass runs now, or how long the platform may sleep first.
TEST(PassWake, ANewPassIsDueOnlyWhenSomethingMayHaveChanged) {
  // Waits count from the last pass: a held failure is due after 16, so at 5 there are 11 left, and
  // otherwise the limit is 1000, so at 300 there are 700 left. A clock that went back from 500 to
  // 0 waits 1000, not 1500.
  const struct {
    const char* Why;
    PassWake Wake;
    int32_t Wait;
  } Cases[] = {
      {"a host event", {.HostEvent = true, .Now = 5, .LastPass = 0}, 0},
      {"a key still in the buffer", {.KeyWaiting = true, .Now = 5, .LastPass = 0}, 0},
      {"a change notice", {.FilesChanged = true, .Now = 5, .LastPass = 0}, 0},
      {"a failure held, its look not yet due", {.FailureHeld = true, .Now = 5, .LastPass = 0}, 11},
      {"a failure held, its look due", {.FailureHeld = true, .Now = 16, .LastPass = 0}, 0},
      {"a failure held, long since", {.FailureHeld = true, .Now = 900, .LastPass = 0}, 0},
      {"nothing: sleep to the safety timeout", {.Now = 300, .LastPass = 0}, 700},
      {"nothing, just after a pass", {.Now = 1000, .LastPass = 1000}, 1000},
      {"the safety timeout ran out", {.Now = 1000, .LastPass = 0}, 0},
      {"the clock went back", {.Now = 0, .LastPass = 500}, 1000},
      {"an event beats everything", {.HostEvent = true, .FailureHeld = true, .Now = 1}, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(PassWaitTime(C.Wake), C.Wait) << C.Why;
}

}  // namespace
