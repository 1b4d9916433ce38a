#include "platform/held_reads.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/fatal.h"
#include "platform/files.h"

int32_t FailureGrace = 500;

namespace {

// A stop raised inside ReadWhileSaving, on its way back to it.
struct HeldStop {
  int16_t ErrorNumber;
  SrcLoc Where;
};
// How many ReadWhileSaving calls are under way; 0 lets every stop through.
int HoldDepth = 0;
// Each file that is failing now, with the time its failures began.
struct Failure {
  std::string Name;
  int64_t Since;
  bool ReadThisPass;  // read (and failed) since the last pass began
};
std::vector<Failure> Failing;
bool HeldBack = false;

}  // namespace

[[noreturn]] void StopAtOnce(int16_t Err, SrcLoc Where) {
  HoldDepth = 0;
  FatalStop(Err, Where);
}

void HoldStopWhileSaving(int16_t ErrorNumber, SrcLoc Where) {
  if (HoldDepth > 0) throw HeldStop{ErrorNumber, Where};
}

bool ReadWhileSaving(const std::string& Name, const std::function<void()>& Read) {
  // Put back however Read ends, the end of the program included.
  struct Depth {
    int Saved = HoldDepth;
    Depth() { ++HoldDepth; }
    ~Depth() { HoldDepth = Saved; }
  };
  auto Find = [&] {
    return std::find_if(Failing.begin(), Failing.end(),
                        [&](const Failure& F) { return F.Name == Name; });
  };
  try {
    Depth Held;
    Read();
  } catch (const HeldStop& Stop) {
    const int64_t Now = BackendMilliseconds();
    auto Entry = Find();
    if (Entry == Failing.end()) Entry = Failing.insert(Failing.end(), {Name, Now, true});
    Entry->ReadThisPass = true;
    if (Now - Entry->Since >= FailureGrace) {
      Failing.erase(Entry);
      // The files stay as the fault left them, so that the report can say where.
      StopAtOnce(Stop.ErrorNumber, Stop.Where);
    }
    CloseAllFiles();
    HeldBack = true;
    return false;
  }
  if (auto Entry = Find(); Entry != Failing.end()) Failing.erase(Entry);
  HeldBack = false;
  return true;
}

bool LastReadHeldBack() { return HeldBack; }

int64_t GraceClock() { return BackendMilliseconds(); }

void ForgetFailuresNotRead() {
  std::erase_if(Failing, [](const Failure& F) { return !F.ReadThisPass; });
  for (Failure& F : Failing) F.ReadThisPass = false;
}

bool FailureHeld() { return !Failing.empty(); }

void ForgetFailures() {
  Failing.clear();
  HoldDepth = 0;
  HeldBack = false;
}
