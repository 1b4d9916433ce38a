// Files a person may be saving at this moment: the reads held back for a grace.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "compat/source_location.h"

using SrcLoc = std::source_location;

// An editor saves by writing a file again in place, in pieces, or after moving the
// old one aside, so for a few milliseconds a read may find it missing, cut short or
// half written. A file read again and again is read inside ReadWhileSaving: a stop
// raised while Read runs is held back, every file is closed and the call gives
// false, so that nothing is drawn from the file this time and a later call tries
// it again. Only when the file of that Name has failed on every call for
// FailureGrace milliseconds is the stop made, with the report it was raised with.
// A file that is no plain file is not held back. A failure is forgotten when a pass
// of the main loop goes by without reading its file (ForgetFailuresNotRead): the
// file is no longer read, and a later failure of it counts its grace afresh.
bool ReadWhileSaving(const std::string& Name, const std::function<void()>& Read);
// True when the last ReadWhileSaving call to end held its stop back: nothing was
// drawn from its file, and the caller must read it again for the stop to be decided.
bool LastReadHeldBack();
// At the start of each pass: forgets the failures of files the last pass did not read.
void ForgetFailuresNotRead();
// 500; the tools, which read each file once, set it to 0.
extern int32_t FailureGrace;
// Milliseconds on the clock the grace is counted on.
int64_t GraceClock();
// True while a file is failing within its grace: it needs another look soon.
bool FailureHeld();
// Back to a fresh process: no file failing, nothing held.
void ForgetFailures();
// FatalStop's first step: inside ReadWhileSaving it hands the stop back there.
void HoldStopWhileSaving(int16_t ErrorNumber, SrcLoc Where);
// A stop that no second try can avert: it goes through at once, past any
// ReadWhileSaving under way.
[[noreturn]] void StopAtOnce(int16_t ErrorNumber, SrcLoc Where);
