// What the latency probe looks for on screen and the floor desktop draws there:
// the pointer the SDL backend draws, in its colours, and window 2's text.
#pragma once
#include <cstdint>

#include "platform/pointer_shape.h"

constexpr uint32_t ArrowOutline = 0x000000, ArrowInside = 0xFFFFFF;

// Where the desktop shows window 2's text at start-up, in raster pixels: window 2's
// left and top (100, 150) plus app2.twc's offsets (4, 3) plus the client area's
// (2, 20); the box holds the first few glyphs of a line in the fixed font.
constexpr int TextBoxX = 106, TextBoxY = 173, TextBoxWidth = 48, TextBoxHeight = 16;
