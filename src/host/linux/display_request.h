// How the person starting Tarn asked for its window (the command line sets it
// before start-up; the SDL backend reads it when the display opens). The
// defaults are Tarn started with no arguments.
#pragma once
#include <cstdint>

enum class DisplayScaling : uint8_t {
  Sharp,  // the largest whole factor that fits, centred; scaled down below 640 x 480
  Fill,   // as large as fits, at any factor, the picture's shape kept
};

struct DisplayRequest {
  bool FullScreen = false;
  // The whole factor the window opens at; 0 for the largest that fits the screen.
  int Scale = 0;
  DisplayScaling Scaling = DisplayScaling::Sharp;
};

extern DisplayRequest RequestedDisplay;
