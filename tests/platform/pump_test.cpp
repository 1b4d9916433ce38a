#include "platform/pump.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/held_reads.h"
#include "support/tarn_test.h"

namespace {

class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTarn(); }
  ScratchDir Dir;
};

// A read that fails within its grace: the file ends before its first field.
bool ReadBroken() {
  return ReadWhileSaving("cut.twc", [] {
    OpenInput("cut.twc", 1);
    InputString(1);
  });
}

// Each pass begins with the host's pump, once; and a failure is held only while
// each pass reads its file again: the first pass that does not lets it go.
TEST_F(PumpTest, EachPassPumpsOnceAndLetsGoOfFailuresTheLastPassDidNotRead) {
  Dir.Write("cut.twc", "");
  ASSERT_FALSE(ReadBroken());
  ASSERT_TRUE(FailureHeld());
  PumpHost();  // the pass that read it has ended
  EXPECT_EQ(HeadlessPumps, 1);
  EXPECT_TRUE(FailureHeld());
  ASSERT_FALSE(ReadBroken());
  PumpHost();
  EXPECT_TRUE(FailureHeld());
  PumpHost();  // a whole pass went by without reading it
  EXPECT_EQ(HeadlessPumps, 3);
  EXPECT_FALSE(FailureHeld());
}

}  // namespace
