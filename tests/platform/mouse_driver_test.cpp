/*
 * Drives the mouse driver through its register interface and checks the returned registers, the
 * driver's own globals and the headless host's pointer. Service 0 resets, 1 and 2 step the show
 * counter up and down, 3 reports status, 4 moves the pointer, and 7 and 8 set the horizontal and
 * vertical ranges. State carries over from one service to the next, so the order of calls within a
 * test matters, and the fixture resets it before each test.
 */
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include "support/tarn_test.h"

namespace {

struct Regs {
  int16_t AX = 0, BX = 0, CX = 0, DX = 0;
};

// The driver writes its answers over the registers it is handed, so the call works on a local copy
// and returns that. A test can then compare what went in with what came out.
Regs Service(int16_t AX, int16_t BX = 0, int16_t CX = 0, int16_t DX = 0) {
  Regs R{AX, BX, CX, DX};
  MouseDriverService(R.AX, R.BX, R.CX, R.DX);
  return R;
}

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTarn(); }
};

TEST_F(MouseDriverTest, ResetAnswersWhetherAPointingDeviceIsThere) {
  // The answer in AX is -1 with a device and 0 without. It is worked out at each reset, so
  // changing the host flag between two resets changes it.
  EXPECT_EQ(Service(0).AX, -1);
  HeadlessNoMouse = true;
  EXPECT_EQ(Service(0).AX, 0);
}

TEST_F(MouseDriverTest, ResetHidesThePointerAndGivesTheWholeScreenBack) {
  Service(0);
  Service(1);
  // The ranges are narrowed and the pointer shown first, so that the second reset has something to
  // undo.
  Service(7, 0, 100, 200);
  Service(8, 0, 50, 60);
  ASSERT_TRUE(MouseDriverVisible());
  Service(0);
  EXPECT_EQ(MouseDriverCounter, -1);
  EXPECT_FALSE(MouseDriverVisible());
  EXPECT_EQ(MouseDriverMinX, 0);
  EXPECT_EQ(MouseDriverMaxX, 639);
  EXPECT_EQ(MouseDriverMinY, 0);
  EXPECT_EQ(MouseDriverMaxY, 479);
}

TEST_F(MouseDriverTest, ShowCounterNeverRisesAboveZero) {
  struct Step {
    int16_t Service;
    int16_t Counter;
  };
  // The steps run on from one another. The second show in a row leaves the counter at 0, so a
  // single hide is enough to take the pointer away; two hides reach -2 and need two shows to bring
  // it back.
  const Step Steps[] = {{0, -1}, {1, 0},  {1, 0},  {2, -1}, {1, 0},
                        {2, -1}, {2, -2}, {1, -1}, {1, 0}};
  for (const Step& S : Steps) {
    Service(S.Service);
    EXPECT_EQ(MouseDriverCounter, S.Counter) << "after service " << S.Service;
    EXPECT_EQ(MouseDriverVisible(), S.Counter == 0);
  }
}

// The host's pump is the main loop's (PumpHost), never the status service's.
TEST_F(MouseDriverTest, StatusGivesTheButtonsAndPositionOfThatMomentAndNeverPumps) {
  Service(0);
  HeadlessPointerX = 123;
  HeadlessPointerY = 456;
  HeadlessButtons = 5;  // left and middle
  // The 99s are filler that status must overwrite in BX, CX and DX, while AX comes back as the
  // service number.
  const Regs R = Service(3, 99, 99, 99);
  EXPECT_EQ(HeadlessPumps, 0);
  EXPECT_EQ(R.AX, 3);
  EXPECT_EQ(R.BX, 5);
  EXPECT_EQ(R.CX, 123);
  EXPECT_EQ(R.DX, 456);
  HeadlessButtons = 0;
  EXPECT_EQ(Service(3).BX, 0);
  EXPECT_EQ(HeadlessPumps, 0);
}

TEST_F(MouseDriverTest, ThePointerStopsAtTheEdgeAndLeavesItWithTheHand) {
  Service(0);
  struct Case {
    int32_t HostX, HostY;  // where the hand put the host pointer
    int16_t X, Y;          // what status reports
  };
  const Case Cases[] = {
      {700, 200, 639, 200},  {-40, 200, 0, 200}, {300, -1, 300, 0},
      {300, 1000, 300, 479}, {-5, 900, 0, 479},  {638, 478, 638, 478},
  };
  for (const Case& C : Cases) {
    HeadlessPointerX = C.HostX;
    HeadlessPointerY = C.HostY;
    const Regs R = Service(3);
    EXPECT_EQ(R.CX, C.X) << C.HostX << "," << C.HostY;
    EXPECT_EQ(R.DX, C.Y) << C.HostX << "," << C.HostY;
    // The host pointer is held at the kept place, so turning back moves at once.
    EXPECT_EQ(HeadlessPointerX, C.X);
    EXPECT_EQ(HeadlessPointerY, C.Y);
  }
  // One pixel back from the edge is one pixel back on the screen: no dead zone.
  HeadlessPointerX = 800;
  // This status call pulls the host pointer from 800 back to 639, so one pixel left gives 638.
  // Were the host left at 800, the step would reach 799 and still report 639.
  Service(3);
  HeadlessPointerX -= 1;
  EXPECT_EQ(Service(3).CX, 638);
}

TEST_F(MouseDriverTest, RangeChangeMovesThePointerInsideAtOnce) {
  Service(0);
  HeadlessPointerX = 300;
  HeadlessPointerY = 300;
  Service(3);
  Service(7, 0, 100, 200);
  // Checked before any further status call, so the range service itself must have moved the
  // pointer from 300 to 200.
  EXPECT_EQ(MouseDriverX, 200);
  EXPECT_EQ(HeadlessPointerX, 200);
  EXPECT_EQ(HeadlessPointerY, 300);
  Service(8, 0, 310, 400);
  EXPECT_EQ(MouseDriverY, 310);
  EXPECT_EQ(HeadlessPointerY, 310);
  // Inside the new ranges the pointer stays put.
  Service(7, 0, 150, 639);
  EXPECT_EQ(HeadlessPointerX, 200);
  const Regs R = Service(3);
  EXPECT_EQ(R.CX, 200);
  EXPECT_EQ(R.DX, 310);
}

TEST_F(MouseDriverTest, ARangeGivenTheWrongWayRoundIsSwapped) {
  Service(0);
  Service(7, 0, 200, 100);
  Service(8, 0, 50, 40);
  EXPECT_EQ(MouseDriverMinX, 100);
  EXPECT_EQ(MouseDriverMaxX, 200);
  EXPECT_EQ(MouseDriverMinY, 40);
  EXPECT_EQ(MouseDriverMaxY, 50);
  // The pointer starts outside both swapped ranges, on opposite sides: X rises from 0 to 100 and Y
  // falls from 479 to 50.
  HeadlessPointerX = 0;
  HeadlessPointerY = 479;
  const Regs R = Service(3);
  EXPECT_EQ(R.CX, 100);
  EXPECT_EQ(R.DX, 50);
}

TEST_F(MouseDriverTest, MoveKeepsThePointerInsideTheRangesAndMovesTheHostPointer) {
  Service(0);
  Service(4, 0, 17, 29);
  EXPECT_EQ(HeadlessPointerX, 17);
  EXPECT_EQ(HeadlessPointerY, 29);
  EXPECT_EQ(Service(3).CX, 17);
  Service(8, 0, 100, 200);
  Service(4, 0, 1000, -1000);
  // X stops at the full-screen limit, since only the vertical range was narrowed; Y stops at the
  // new minimum of 100.
  EXPECT_EQ(HeadlessPointerX, 639);
  EXPECT_EQ(HeadlessPointerY, 100);
  const Regs R = Service(3);
  EXPECT_EQ(R.CX, 639);
  EXPECT_EQ(R.DX, 100);
}

TEST_F(MouseDriverTest, UnknownServicesLeaveTheRegistersAlone) {
  Service(0);
  // 700 is off the screen, so a service that clamped the pointer would pull it to 639 and be
  // noticed below.
  HeadlessPointerX = 700;
  for (int16_t AX : {5, 6, 9, 21, 33, -1, 0x7FFF}) {
    const Regs R = Service(AX, 11, 22, 33);
    EXPECT_EQ(R.AX, AX);
    EXPECT_EQ(R.BX, 11);
    EXPECT_EQ(R.CX, 22);
    EXPECT_EQ(R.DX, 33);
  }
  EXPECT_EQ(HeadlessPumps, 0);
  EXPECT_EQ(HeadlessPointerX, 700);
  EXPECT_EQ(MouseDriverCounter, -1);
}

TEST_F(MouseDriverTest, RecordingLogsTheRegistersEachServiceWasGiven) {
  Service(1);
  EXPECT_TRUE(MouseDriverLog.empty());
  MouseDriverRecording = true;
  Service(3, 1, 2, 3);
  Service(7, 0, 5, 6);
  ASSERT_EQ(MouseDriverLog.size(), 2u);
  // The log holds the registers as they were on entry, not the position and buttons that status
  // put in their place.
  EXPECT_EQ(MouseDriverLog[0], (MouseDriverRegisters{3, 1, 2, 3}));
  EXPECT_EQ(MouseDriverLog[1], (MouseDriverRegisters{7, 0, 5, 6}));
  ResetMouseDriver();
  EXPECT_FALSE(MouseDriverRecording);
  EXPECT_TRUE(MouseDriverLog.empty());
}

}  // namespace
