// What every fuzz target shares: a scratch working directory for the whole run,
// and one input run on the headless backend with the end of the program caught.
// A run may end only by returning or through a fatal report whose message is one
// of Tarn's own; anything else aborts, which the fuzzer records as a failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Makes the scratch directory that is the working directory while an input runs;
// called once, from LLVMFuzzerInitialize, with its arguments. The fuzzer's own
// working directory stays as it is, so its paths keep their meaning. At the end
// the fuzzer prints how its runs ended (and, with TARN_FUZZ_ENDINGS naming a
// directory, writes the tally into a file there, for a run in fork mode to add up).
void MakeFuzzScratch(int* Argc, char*** Argv);
const std::filesystem::path& FuzzScratch();

// Writes a file in the scratch directory with exactly these bytes, in one write
// over the old ones, and gives it the watch time (below).
void WriteFuzzFile(const std::string& Name, const uint8_t* Data, size_t Size);

// Tarn creates, changes and deletes no file. WatchFuzzScratch, called once the
// target's files are in place, records every file and directory in the scratch
// directory and sets each one's modification time to one moment long past, so
// that any change the host records later shows as a new time, however soon it
// comes: a look at each path after an input is as good as comparing listings.
// FuzzScratchChange then says what changed since, or "" when nothing did: a
// directory whose time moved had an entry created, deleted or renamed; a file
// whose size or time moved was written (or is gone). A file that WriteFuzzFile
// writes is expected to hold what was written last.
void WatchFuzzScratch();
std::string FuzzScratchChange();

// How one run ended.
struct FuzzOutcome {
  bool Stopped = false;  // the program ended inside Body
  std::string Message;   // the fatal report's message, when it ended through one
};

// ResetTarn, then Body in the scratch directory. Aborts on a stop that is not a
// well-formed fatal report with exit code 0 and a message of the error table, on a
// report printed without the program ending, and on any file left open.
FuzzOutcome RunFuzzInput(const std::function<void()>& Body);

// Prints the reason and aborts.
[[noreturn]] void FuzzFailure(const std::string& Why);
