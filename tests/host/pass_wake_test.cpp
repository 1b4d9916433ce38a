/*
 * Checks PassWaitTime as a pure function: each row fills a PassWake with reasons and clock
 * readings, and the expected result is the wait before the next pass, 0 meaning run now. No real
 * clock or sleep is involved, so a row depends on nothing but its own numbers. The first table
 * covers each reason alone and the safety timeout, the second how change notices are held back.
 */
#include "host/pass_wake.h"

#include <gtest/gtest.h>

namespace {

// Whether the next pass runs now, or how long the platform may sleep first.
TEST(PassWake, ANewPassIsDueOnlyWhenSomethingMayHaveChanged) {
  // Waits count from LastPass: a held failure is looked at 16 after it, so at 5 the wait is 16 - 5
  // = 11, and with no reason the limit is 1000, so at 300 it is 700. An overdue look at 900 gives
  // 0, not a negative wait. A clock behind LastPass counts as no time passed, hence the full 1000.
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

// Change notices that come within a frame of the last pass after notices wait for
// the frame's end, as one reason for one pass; nothing else waits for them.
TEST(PassWake, NoticesWithinAFrameAreOnePass) {
  // The frame is counted from LastNoticePass, not LastPass: 1016 is 16 after 1000 and runs at
  // once, although the last pass was at 1010.
  const struct {
    const char* Why;
    PassWake Wake;
    // When two reasons wait, the shorter wait wins: at 1005 the notice has 11 left, but the
    // failure's look, counted from 990, has 1. The first row leaves LastNoticePass unset, which
    // must not read as a notice pass at 0, or the wait would be 13.
    int32_t Wait;
  } Cases[] = {
      {"the first notice", {.FilesChanged = true, .Now = 3, .LastPass = 0}, 0},
      {"a notice a frame after the last",
       {.FilesChanged = true, .Now = 1016, .LastPass = 1010, .LastNoticePass = 1000},
       0},
      {"a notice within the frame: the rest of it",
       {.FilesChanged = true, .Now = 1005, .LastPass = 1000, .LastNoticePass = 1000},
       11},
      {"a notice just before the frame ends",
       {.FilesChanged = true, .Now = 1015, .LastPass = 1000, .LastNoticePass = 1000},
       1},
      {"a notice within the frame, a failure's look sooner",
       {.FilesChanged = true,
        .FailureHeld = true,
        .Now = 1005,
        .LastPass = 990,
        .LastNoticePass = 1000},
       1},
      {"a notice within the frame, an event",
       {.HostEvent = true,
        .FilesChanged = true,
        .Now = 1005,
        .LastPass = 1000,
        .LastNoticePass = 1000},
       0},
      {"a notice within the frame, a key waiting",
       {.KeyWaiting = true,
        .FilesChanged = true,
        .Now = 1005,
        .LastPass = 1000,
        .LastNoticePass = 1000},
       0},
      {"no notice: the last notices' frame does not matter",
       {.Now = 1005, .LastPass = 1000, .LastNoticePass = 1000},
       995},
      {"the clock went back behind the notices' pass",
       {.FilesChanged = true, .Now = 900, .LastPass = 1000, .LastNoticePass = 1000},
       16},
  };
  for (const auto& C : Cases) EXPECT_EQ(PassWaitTime(C.Wake), C.Wait) << C.Why;
}

}  // namespace
