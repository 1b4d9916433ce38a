/*
 * Checks the mouse wrappers from both ends: the registers they hand the driver, captured in
 * MouseDriverLog, and what they report for a pointer and buttons set through the Headless
 * variables. Limits and positions go in through the wrappers and are read back with MouseStatus.
 * Tests outside the fixture cover the 57-byte code string and a start-up that stops for want of a
 * mouse.
 */
#include "devices/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "support/tarn_test.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTarn();
    MouseReset();
  }
};

TEST_F(MouseTest, EachWrapperPassesExactlyItsRegisters) {
  struct Case {
    const char* Name;
    std::function<void()> Call;
    // The driver calls expected, in order. The first number selects the call and the last two
    // carry its operands, as in {4, 0, 123, -45} for a position.
    std::vector<MouseDriverRegisters> Passed;
  };
  const Case Cases[] = {
      {"reset", [] { MouseReset(); }, {{0, 0, 0, 0}}},
      {"show", [] { MouseShow(); }, {{1, 0, 0, 0}}},
      {"hide", [] { MouseHide(); }, {{2, 0, 0, 0}}},
      {"status",
       [] {
         int16_t L = 5, R = 6, X = 7, Y = 8;
         MouseStatus(L, R, X, Y);
       },
       {{3, 0, 0, 0}}},
      {"set position",
       [] {
         int16_t X = 123, Y = -45;
         MouseSetPos(X, Y);
       },
       {{4, 0, 123, -45}}},
      {"limits, horizontal first",
       [] {
         // One wrapper call makes two driver calls, split by axis: X1 with X2, then Y1 with Y2.
         int16_t X1 = 10, Y1 = 20, X2 = 30, Y2 = 40;
         MouseLimits(X1, Y1, X2, Y2);
       },
       {{7, 0, 10, 30}, {8, 0, 20, 40}}},
      {"limits of the whole screen",
       [] {
         int16_t X1 = 0, Y1 = 0, X2 = 639, Y2 = 479;
         MouseLimits(X1, Y1, X2, Y2);
       },
       {{7, 0, 0, 639}, {8, 0, 0, 479}}},
  };
  for (const Case& C : Cases) {
    // Cleared for each case and recorded only around the call, so an extra or missing driver call
    // also fails the comparison.
    MouseDriverLog.clear();
    MouseDriverRecording = true;
    C.Call();
    MouseDriverRecording = false;
    EXPECT_EQ(MouseDriverLog, C.Passed) << C.Name;
  }
}

TEST_F(MouseTest, WrappersLeaveTheCallersArgumentsAsTheyWere) {
  int16_t X = 700, Y = -3;
  MouseSetPos(X, Y);
  EXPECT_EQ(X, 700);
  EXPECT_EQ(Y, -3);
  int16_t X1 = 10, Y1 = 20, X2 = 30, Y2 = 40;
  MouseLimits(X1, Y1, X2, Y2);
  EXPECT_EQ(X1, 10);
  EXPECT_EQ(Y1, 20);
  EXPECT_EQ(X2, 30);
  EXPECT_EQ(Y2, 40);
}

TEST_F(MouseTest, ResetGivesMinusOneWithAMouseAndZeroWithout) {
  EXPECT_EQ(MouseReset(), -1);
  HeadlessNoMouse = true;
  EXPECT_EQ(MouseReset(), 0);
}

TEST_F(MouseTest, ShowCounterThroughResetShowShowHideShow) {
  struct Step {
    const char* Name;
    // MouseReset returns a value, so it needs a lambda to fit this pointer; one without captures
    // converts to it.
    void (*Call)();
    bool Visible;
  };
  const Step Steps[] = {
      {"reset", [] { MouseReset(); }, false},
      {"show", MouseShow, true},
      {"show again", MouseShow, true},
      {"hide", MouseHide, false},  // one hide hides it: the second show did not count
      {"show", MouseShow, true},
  };
  for (const Step& S : Steps) {
    S.Call();
    EXPECT_EQ(MouseDriverVisible(), S.Visible) << S.Name;
  }
}

TEST_F(MouseTest, StatusDecodesOnlyTheLeftAndRightButtons) {
  struct Case {
    // A bit mask: 1 is left, 2 is right, and a held button reads as -1. For 6 = 4 + 2 the middle
    // bit drops out, leaving left 0 and right -1.
    uint16_t Buttons;
    int16_t Left, Right;
  };
  const Case Cases[] = {
      {0, 0, 0},  {1, -1, 0}, {2, 0, -1},  {3, -1, -1}, {4, 0, 0},  // the middle button alone
      {5, -1, 0}, {6, 0, -1}, {7, -1, -1},
  };
  for (const Case& C : Cases) {
    HeadlessButtons = C.Buttons;
    HeadlessPointerX = 321;
    HeadlessPointerY = 123;
    // 9 is no valid result here, so an output left unwritten fails.
    int16_t Left = 9, Right = 9, X = 9, Y = 9;
    MouseStatus(Left, Right, X, Y);
    EXPECT_EQ(Left, C.Left) << "buttons " << C.Buttons;
    EXPECT_EQ(Right, C.Right) << "buttons " << C.Buttons;
    EXPECT_EQ(X, 321);
    EXPECT_EQ(Y, 123);
  }
}

TEST_F(MouseTest, StatusWritesLeftRightXYInThatOrder) {
  HeadlessButtons = 1;  // left held, right not
  HeadlessPointerX = 44;
  HeadlessPointerY = 55;
  int16_t Buttons = 0, Place = 0;
  MouseStatus(Buttons, Buttons, Place, Place);
  EXPECT_EQ(Buttons, 0);  // right, written after left
  EXPECT_EQ(Place, 55);   // y, written after x
}

TEST_F(MouseTest, LimitsConfineThePositionStatusReports) {
  int16_t X1 = 10, Y1 = 20, X2 = 30, Y2 = 40;
  MouseLimits(X1, Y1, X2, Y2);
  struct Case {
    int32_t HostX, HostY;
    int16_t X, Y;
  };
  // Each axis is clamped on its own, bounds included: host (5, 39) gives x 10, while y 39 lies
  // within 20 to 40 and stays.
  const Case Cases[] = {{0, 0, 10, 20}, {100, 100, 30, 40}, {25, 35, 25, 35}, {5, 39, 10, 39}};
  for (const Case& C : Cases) {
    HeadlessPointerX = C.HostX;
    HeadlessPointerY = C.HostY;
    int16_t Left = 0, Right = 0, X = 0, Y = 0;
    MouseStatus(Left, Right, X, Y);
    EXPECT_EQ(X, C.X) << C.HostX << "," << C.HostY;
    EXPECT_EQ(Y, C.Y) << C.HostX << "," << C.HostY;
  }
}

TEST_F(MouseTest, SetPosMovesThePointerWithinTheLimits) {
  int16_t X1 = 0, Y1 = 21, X2 = 639, Y2 = 459;
  MouseLimits(X1, Y1, X2, Y2);
  int16_t X = 200, Y = 5;
  MouseSetPos(X, Y);
  // The host's own pointer lands on the clamped place, not just the reported one: y 5 becomes 21.
  EXPECT_EQ(HeadlessPointerX, 200);
  EXPECT_EQ(HeadlessPointerY, 21);
  int16_t Left = 0, Right = 0;
  MouseStatus(Left, Right, X, Y);
  EXPECT_EQ(X, 200);
  EXPECT_EQ(Y, 21);
}

TEST(MouseCodeTest, StartsAsFiftySevenBlanksAndIsFilledInPlace) {
  ResetTarn();
  ReserveMouseCode();
  EXPECT_EQ(MouseCode, std::string(57, ' '));
  BuildMouseCode();
  ASSERT_EQ(MouseCode.size(), 57u);
  // Without the cast, a signed char would turn 0x89 into -119 and the comparison would fail.
  auto Byte = [](int I) { return uint8_t(MouseCode[I - 1]); };  // counted from 1
  EXPECT_EQ(Byte(1), 0x55);
  EXPECT_EQ(Byte(2), 0x89);
  EXPECT_EQ(Byte(17), 0x5E);  // the first of the second line
  EXPECT_EQ(Byte(30), 0xCD);
  EXPECT_EQ(Byte(31), 0x33);
  EXPECT_EQ(Byte(49), 0x8B);  // the first of the last line
  EXPECT_EQ(Byte(55), 0xCA);
  EXPECT_EQ(Byte(56), 0x08);
  EXPECT_EQ(Byte(57), 0x00);
}

TEST(MouseCodeTest, TextHoldsFourLinesOfSixteenSixteenSixteenAndNineItems) {
  const size_t Items[] = {16, 16, 16, 9};
  for (int L = 0; L < 4; ++L) {
    const std::string Line = MouseCodeText[L];
    // Two characters an item with a comma between items: 16 items take 16 * 3 - 1 = 47 characters,
    // 9 take 26.
    EXPECT_EQ(Line.size(), Items[L] * 3 - 1) << "line " << L + 1;
    for (size_t At = 2; At < Line.size(); At += 3) EXPECT_EQ(Line[At], ',') << "line " << L + 1;
  }
}

TEST(MouseStartUpTest, MissingMouseStopsBeforeThePaletteFileIsOpened) {
  ResetTarn();
  ScratchDir Dir;  // empty: no "defpal.tcr", so opening it would stop with "File not found"
  HeadlessNoMouse = true;
  auto Code = RunToStop(StartUp);
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(HeadlessConsoleText,
            "Tarn 0.4a BETA BETA\r\nLoading...\r\nError in INIT-2: Mouse not found\r\n");
  // The missing mouse prints its own line and leaves no fatal message, whereas trying the absent
  // palette file would have left one.
  EXPECT_EQ(LastFatalMessage(), "");
  EXPECT_FALSE(GraphicsShown);
  EXPECT_EQ(MouseCode.size(), 57u);
  EXPECT_EQ(uint8_t(MouseCode[0]), 0x55);  // built before the check
}

}  // namespace
