// When the main loop's next pass is due. On a PC the loop ran without a pause;
// on Linux a pass runs only when something it reads may have changed, and the
// platform sleeps in between. A pass always does all it did: the mouse poll, one
// key, the drag logic, both content files read, the active one drawn.
#pragma once
#include <cstdint>

// What the platform's wait has found since the last pass.
struct PassWake {
  bool HostEvent = false;                  // a pointer, button, key or window event arrived
  bool KeyWaiting = false;                 // a key is still in the buffer: one is taken a pass
  bool FilesChanged = false;               // a change notice for a folder Tarn reads files from
                                           // came, and no pass has begun since
  bool FailureHeld = false;                // a file failing within its grace, or the "Files"
                                           // label's font at start-up, needs another look
  int64_t Now = 0;                         // milliseconds, on the backend's clock
  int64_t LastPass = 0;                    // when the last pass began
  int64_t LastNoticePass = INT64_MIN / 4;  // when the last pass that came after a
                                           // change notice began; long ago at first
};

// A pass at least this often, for file systems that give no change notices
// (network mounts, some container mounts).
constexpr int32_t SafetyTimeout = 1000;
// A file failing within its grace is looked at again each frame, so that the
// desktop stops soon after the grace and shows the file soon after it is whole.
constexpr int32_t RetryInterval = 16;
// Change notices that come within a frame are one reason for one pass: the pass
// after a notice is due at once, and the next at most a frame after it, however
// many notices come between. A folder where thousands of files change a second
// then wakes the desktop once a frame, and a save in it shows within two. Host
// events never wait for this.
constexpr int32_t NoticeInterval = 16;

// 0 when a pass is due now; otherwise how many milliseconds the platform may
// sleep before one is, unless something arrives first.
int32_t PassWaitTime(const PassWake& Wake);
