#include "platform/pass_wake.h"

#include <algorithm>

int32_t PassWaitTime(const PassWake& Wake) {
  if (Wake.HostEvent || Wake.KeyWaiting || Wake.FilesChanged) return 0;
  const int64_t Limit = Wake.FailureHeld ? RetryInterval : SafetyTimeout;
  // A clock that went back counts as no time passed, never as a longer sleep.
  const int64_t Since = std::max<int64_t>(Wake.Now - Wake.LastPass, 0);
  return int32_t(std::max<int64_t>(Limit - Since, 0));
}
