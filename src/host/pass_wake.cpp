#include "host/pass_wake.h"

#include <algorithm>

int32_t PassWaitTime(const PassWake& Wake) {
  if (Wake.HostEvent || Wake.KeyWaiting) return 0;
  // A clock that went back counts as no time passed, never as a longer sleep.
  auto Left = [&](int64_t Limit, int64_t Since) {
    return std::max<int64_t>(Limit - std::max<int64_t>(Wake.Now - Since, 0), 0);
  };
  int64_t Wait = Left(Wake.FailureHeld ? RetryInterval : SafetyTimeout, Wake.LastPass);
  if (Wake.FilesChanged) Wait = std::min(Wait, Left(NoticeInterval, Wake.LastNoticePass));
  return int32_t(Wait);
}
