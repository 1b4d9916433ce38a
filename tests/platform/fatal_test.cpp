/*
 * Runs FatalStop on the headless host and compares what it leaves there: the console text, the
 * number of key waits and whether graphics still show. The stop tests call ResetTarn, then
 * OpenGraphics, set what headless switches they need, and only then stop inside RunToStop, which
 * hands back the exit code. The last three tests ask ErrorText, CodeLocation and
 * std::source_location directly, with no stop.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string_view>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/surface.h"
#include "support/tarn_test.h"

namespace {

TEST(FatalReport, BytesOnARedirectedConsole) {
  ResetTarn();
  OpenGraphics();
  auto Code = RunToStop([] { FatalStop(ErrFileNotFound); });
  // Code is empty when the lambda returns without a stop, so this has to hold before *Code is
  // read.
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  // A line break, the report line and a line break; no prompt, no wait.
  static const std::regex Report(
      "\r\nFile not found in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  // regex_match has to cover the whole text, so a prompt or a second report fails it. The address
  // follows the place of the FatalStop call, so only its form is matched.
  EXPECT_TRUE(std::regex_match(HeadlessConsoleText, Report)) << HeadlessConsoleText;
  EXPECT_EQ(HeadlessKeyWaits, 0);
  EXPECT_FALSE(GraphicsShown);
}

TEST(FatalReport, InteractiveConsoleDiscardsWaitingKeysAndWaitsForOne) {
  ResetTarn();
  OpenGraphics();
  HeadlessInteractive = true;
  // Keys typed ahead must not answer the prompt: with two queued, the stop still has to wait once.
  PushKey("a");
  PushKey(EscKey);
  std::string OverlayAtWait;
  auto Code = RunToStop([] { FatalStop(ErrOverflow); });
  ASSERT_TRUE(Code);
  EXPECT_EQ(*Code, 0);
  EXPECT_EQ(HeadlessKeyWaits, 1);
  const std::string Tail = "\r\n\r\nHit any key to return to system\r\n";
  // Tail is 37 bytes long; with a shorter text the unsigned subtraction below would wrap and
  // substr would throw.
  ASSERT_GE(HeadlessConsoleText.size(), Tail.size());
  EXPECT_EQ(HeadlessConsoleText.substr(HeadlessConsoleText.size() - Tail.size()), Tail);
  EXPECT_EQ(LastFatalMessage(), "Overflow");
  EXPECT_FALSE(GraphicsShown);
}

// The display lost while a report stands (in the closing hold, or at the key
// prompt's end) ends the program with the one report; the next stop reports again.
TEST(FatalReport, AFailureWhileTheReportStandsEndsWithoutASecond) {
  for (const bool Interactive : {false, true}) {
    SCOPED_TRACE(Interactive ? "interactive console" : "redirected console");
    ResetTarn();
    OpenGraphics();
    HeadlessInteractive = Interactive;
    HeadlessDisplayLostAtClose = true;
    auto Code = RunToStop([] { FatalStop(ErrOverflow); });
    ASSERT_TRUE(Code);
    EXPECT_EQ(*Code, 0);
    // The prompt is optional so that one pattern serves both consoles; the count of key waits
    // tells them apart.
    static const std::regex OneReport(
        "\r\nOverflow in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n"
        "(\r\nHit any key to return to system\r\n)?");
    EXPECT_TRUE(std::regex_match(HeadlessConsoleText, OneReport)) << HeadlessConsoleText;
    EXPECT_EQ(HeadlessKeyWaits, Interactive ? 1 : 0);

    // No ResetTarn here: the second stop has to report again on whatever state the first one left.
    HeadlessConsoleText.clear();
    OpenGraphics();
    Code = RunToStop([] { FatalStop(ErrFileNotFound); });
    ASSERT_TRUE(Code);
    EXPECT_EQ(LastFatalMessage(), "File not found");
    EXPECT_FALSE(GraphicsShown);
  }
}

TEST(FatalReport, ErrorTexts) {
  const struct {
    int16_t Number;
    const char* Text;
  } Cases[] = {
      {5, "Illegal function call"},    {6, "Overflow"},          {7, "Out of memory"},
      {9, "Subscript out of range"},   {13, "Type mismatch"},    {14, "Out of string space"},
      {52, "Bad file name or number"}, {53, "File not found"},   {54, "Bad file mode"},
      {55, "File already open"},       {57, "Device I/O error"}, {62, "Input past end of file"},
      {63, "Bad record number"},       {64, "Bad file name"},    {70, "Permission denied"},
      {71, "Disk not ready"},          {72, "Disk-media error"}, {75, "Path/File access error"},
      {76, "Path not found"},          {1, "Unprintable error"}, {99, "Unprintable error"},
  };
  for (auto C : Cases) EXPECT_EQ(ErrorText(C.Number), C.Text) << C.Number;
}

TEST(FatalReport, CodeLocationNamesFileAndLine) {
  auto Here = std::source_location::current();
  uint16_t Segment, Offset;
  CodeLocation(Here, Segment, Offset);
  EXPECT_EQ(Offset, Here.line());
  uint16_t OtherSegment, OtherOffset;
  // Taken on a later line of the same file: the segment stays, and the offset, which is the line
  // number, differs. On one line with Here the offsets would be equal.
  CodeLocation(std::source_location::current(), OtherSegment, OtherOffset);
  EXPECT_EQ(Segment, OtherSegment);
  EXPECT_NE(Offset, OtherOffset);
}

// The code place, and so the report, is the same wherever the source was built: a
// call site's file name holds no folder of the build machine's.
TEST(FatalReport, ACallSiteNamesItsFileWithoutTheSourceFolder) {
  const std::string_view File = std::source_location::current().file_name();
  EXPECT_EQ(File.find(TARN_SOURCE_DIR), std::string_view::npos) << File;
  EXPECT_NE(File.find("tests/platform/fatal_test.cpp"), std::string_view::npos) << File;
}

}  // namespace
