#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int Code;
  std::string Out, Err;
};

// Runs tarn-shot in the scratch directory with the arguments as given (quoted).
ToolRun RunShot(const ScratchDir& Dir, const std::vector<std::string>& Args) {
  std::string Command = "cd '" + Dir.Path().string() + "' && '" + TARN_BINARY_DIR + "/tarn-shot'";
  for (const std::string& A : Args) Command += " '" + A + "'";
  Command += " > out.txt 2> err.txt";
  const int Status = std::system(Command.c_str());
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Dir.Read("out.txt"), Dir.Read("err.txt")};
}

using Rgb = std::array<int, 3>;

// The 16 colours of the shipped palette file, widened as a display shows them.
std::array<Rgb, 16> ShippedColours() {
  std::ifstream In(SourceDir() / "data" / "defpal.tcr", std::ios::binary);
  std::array<Rgb, 16> Colours{};
  std::string Field;
  for (int F = 0; F < 48 && std::getline(In, Field, F % 3 == 2 ? '\r' : ','); ++F) {
    In >> std::ws;
    const int V = std::stoi(Field) & 63;
    Colours[size_t(F / 3)][size_t(F % 3)] = (V << 2) | (V >> 4);
  }
  return Colours;
}

RgbPicture Picture(const ScratchDir& Dir, const std::string& Name) {
  RgbPicture P;
  std::string Error;
  EXPECT_TRUE(ReadPng((Dir.Path() / Name).string(), P, Error)) << Error;
  EXPECT_EQ(P.Width, 640);
  EXPECT_EQ(P.Height, 480);
  if (P.Width != 640 || P.Height != 480)
    P.Rgb.assign(640 * 480 * 3, 0), P.Width = 640, P.Height = 480;
  return P;
}

Rgb At(const RgbPicture& P, int X, int Y) {
  const uint8_t* C = P.At(X, Y);
  return {C[0], C[1], C[2]};
}

struct Known {
  int X, Y, Colour;
};

void ExpectPixels(const RgbPicture& P, const std::vector<Known>& Pixels, const char* Why) {
  const auto Colours = ShippedColours();
  for (const Known& K : Pixels)
    EXPECT_EQ(At(P, K.X, K.Y), Colours[size_t(K.Colour)])
        << Why << ": pixel (" << K.X << "," << K.Y << ") should show colour " << K.Colour;
}

// Pixels of a window frame whose outline starts at (X1, Y1): the outline corners,
// the title bar's bevel and face, and the client face.
std::vector<Known> FramePixels(int X1, int Y1, int X2, int Y2) {
  return {{X1, Y1, 0},          {X2, Y2, 0},          {X1, Y1 + 18, 0},     {X1 + 1, Y1 + 1, 7},
          {X2 - 1, Y1 + 1, 3},  {X1 + 5, Y1 + 5, 15}, {X2 - 17, Y1 + 5, 7}, {X2 - 18, Y1 + 5, 3},
          {X2 - 3, Y2 - 3, 15}, {X1 + 1, Y2 - 1, 3}};
}

// Whether any pixel of the rectangle differs from the colour.
bool AnyOtherThan(const RgbPicture& P, int X1, int Y1, int X2, int Y2, const Rgb& Colour) {
  for (int Y = Y1; Y <= Y2; ++Y)
    for (int X = X1; X <= X2; ++X)
      if (At(P, X, Y) != Colour) return true;
  return false;
}

TEST(TarnShot, ShippedDataShowsTheStartUpDesktop) {
  ScratchDir Dir;
  const ToolRun Run = RunShot(Dir, {"--dir", (SourceDir() / "data").string(), "desk.png"});
  ASSERT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  const RgbPicture P = Picture(Dir, "desk.png");
  // The chrome: task band with its line on row 461, the "Files" button's rims.
  ExpectPixels(P,
               {{639, 470, 15},
                {300, 461, 7},
                {0, 460, 15},
                {322, 20, 2},
                {321, 19, 4},
                {320, 18, 15},
                {323, 0, 14},
                {600, 100, 14}},
               "chrome");
  // Window 2 over window 1; where they overlap, window 2's frame.
  ExpectPixels(P, FramePixels(100, 150, 300, 300), "window 2");
  ExpectPixels(P, {{50, 50, 0}, {400, 200, 0}, {51, 51, 7}, {399, 51, 3}, {102, 200, 15}},
               "window 1");
  // Only the active window shows its text.
  const auto Colours = ShippedColours();
  EXPECT_TRUE(AnyOtherThan(P, 102, 170, 298, 298, Colours[15])) << "window 2 shows its text";
  EXPECT_FALSE(AnyOtherThan(P, 52, 70, 98, 198, Colours[15])) << "window 1 shows nothing";
}

TEST(TarnShot, ScriptDragsWindowOneToItsNewPlace) {
  ScratchDir Dir;
  Dir.Write("drag.txt",
            "# grab window 1 by its title bar and move it by (100, 200)\n"
            "move 60 55\n"
            "down\n"
            "\n"
            "move 160 255\n"
            "shot during.png\n"
            "up\n");
  const ToolRun Run =
      RunShot(Dir, {"--dir", (SourceDir() / "data").string(), "--script", "drag.txt", "after.png"});
  ASSERT_EQ(Run.Code, 0) << Run.Err;

  // While the button is held: the window is an outline of colour 7 filled with desktop.
  const RgbPicture During = Picture(Dir, "during.png");
  ExpectPixels(During, {{150, 250, 7}, {500, 400, 7}, {300, 300, 14}, {55, 55, 14}},
               "during the drag");
  // After the release: every window drawn again, window 1 now active and on top.
  const RgbPicture After = Picture(Dir, "after.png");
  ExpectPixels(After, FramePixels(150, 250, 500, 400), "window 1 at its new place");
  ExpectPixels(After, {{50, 50, 14}, {400, 200, 14}, {100, 150, 0}, {110, 160, 15}},
               "the old place and window 2");
  const auto Colours = ShippedColours();
  EXPECT_TRUE(AnyOtherThan(After, 152, 270, 498, 398, Colours[15])) << "window 1 shows its text";
  EXPECT_FALSE(AnyOtherThan(After, 102, 170, 148, 298, Colours[15])) << "window 2 is empty";
}

TEST(TarnShot, EscPicturesTheDitherAndPrintsTheConsole) {
  ScratchDir Dir;
  Dir.Write("esc.txt", "key esc\nmove 10 10\n");
  const ToolRun Run =
      RunShot(Dir, {"--dir", (SourceDir() / "data").string(), "--script", "esc.txt", "end.png"});
  ASSERT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_NE(Run.Err.find("Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n"),
            std::string::npos)
      << Run.Err;
  EXPECT_NE(Run.Err.find("script line 1"), std::string::npos) << Run.Err;
  const RgbPicture P = Picture(Dir, "end.png");
  ExpectPixels(P, {{0, 0, 15}, {1, 1, 0}, {2, 1, 15}, {601, 101, 0}, {600, 101, 14}}, "dither");
}

// A fatal report: the picture as the display stood, the report drawn over it.
TEST(TarnShot, FatalStopPicturesTheReportOverTheDesktop) {
  ScratchDir Dir;
  fs::copy(SourceDir() / "data", Dir.Path() / "data", fs::copy_options::recursive);
  Dir.Write("data/app2.twc", "Text\r\n\"hi\"\r\n40000\r\n");
  const ToolRun Run = RunShot(Dir, {"--data", "data", "stop.png"});
  ASSERT_EQ(Run.Code, 0) << Run.Err;
  EXPECT_NE(Run.Err.find("\r\nOverflow in module TARN040  at address "), std::string::npos)
      << Run.Err;
  // The line that says where names the file inside the folder as it was named.
  EXPECT_NE(Run.Err.find("\ntarn: data/app2.twc:3:1: reading the x offset: Overflow\n"),
            std::string::npos)
      << Run.Err;
  const RgbPicture P = Picture(Dir, "stop.png");
  // The report starts on the second text row (it begins with a line break), light
  // grey on black; the desktop under it and beside it stays.
  const Rgb Ink = {0xAA, 0xAA, 0xAA}, Paper = {0, 0, 0};
  bool Inked = false;
  for (int Y = 16; Y < 32; ++Y)
    for (int X = 0; X < 8 * 8; ++X) Inked = Inked || At(P, X, Y) == Ink;
  EXPECT_TRUE(Inked) << "the report's text";
  EXPECT_EQ(At(P, 0, 16 + 15), Paper) << "a report cell's background";
  ExpectPixels(P, {{3, 40, 14}, {639, 470, 15}}, "the picture under the report");
  ExpectPixels(P, FramePixels(100, 150, 300, 300), "window 2 under the report");
}

TEST(TarnShot, BadScriptLinesAreUsageErrors) {
  const struct {
    const char* Line;
    bool Good;
  } Cases[] = {
      {"move 10 20", true},   {"down", true},        {"up", true},       {"key a", true},
      {"key f12", true},      {"key Enter", true},   {"pass 0", true},   {"pass 3", true},
      {"shot x y.png", true}, {"jump", false},       {"move 10", false}, {"move a b", false},
      {"down now", false},    {"key nosuch", false}, {"key", false},     {"pass -1", false},
      {"pass", false},        {"shot", false},
  };
  for (const auto& C : Cases) {
    ScratchDir Dir;
    Dir.Write("s.txt", "# a comment\n\npass 1\n" + std::string(C.Line) + "\n");
    const ToolRun Run =
        RunShot(Dir, {"--dir", (SourceDir() / "data").string(), "--script", "s.txt", "o.png"});
    if (C.Good) {
      EXPECT_EQ(Run.Code, 0) << C.Line << "\n" << Run.Err;
      EXPECT_TRUE(fs::exists(Dir.Path() / "o.png")) << C.Line;
    } else {
      EXPECT_EQ(Run.Code, 2) << C.Line;
      EXPECT_NE(Run.Err.find("s.txt:4: "), std::string::npos) << C.Line << "\n" << Run.Err;
      EXPECT_FALSE(fs::exists(Dir.Path() / "o.png")) << C.Line << ": nothing runs";
    }
  }
}

TEST(TarnShot, UsageErrorsExitWithTwoAndWhatCannotBeReadWithOne) {
  ScratchDir Dir;
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{}, {"--dir"}, {"--frobnicate", "o.png"}, {"a.png", "b.png"}}) {
    const ToolRun Run = RunShot(Dir, Args);
    EXPECT_EQ(Run.Code, 2) << (Args.empty() ? "" : Args[0]);
    EXPECT_NE(Run.Err.find("\nTry 'tarn-shot --help' for more information.\n"), std::string::npos)
        << Run.Err;
  }
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"--script", "missing.txt", "o.png"},
        {"--dir", "no-such-dir", "o.png"}}) {
    const ToolRun Run = RunShot(Dir, Args);
    EXPECT_EQ(Run.Code, 1) << Args[0];
    EXPECT_EQ(Run.Err.rfind("tarn-shot: " + Args[1] + ": ", 0), 0u) << Run.Err;
    EXPECT_NE(Run.Err.find("No such file or directory"), std::string::npos) << Run.Err;
    EXPECT_FALSE(fs::exists(Dir.Path() / "o.png"));
  }
}

}  // namespace
