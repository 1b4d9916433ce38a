// What the latency probe looks for on screen and the floor desktop draws there.
// The pointer: an arrow, white ('O') inside a black outline ('X'), its hot spot
// the tip at the top left; it must stay the shape the SDL backend draws.
#pragma once
#include <cstdint>

constexpr int ArrowWidth = 11, ArrowHeight = 16;
constexpr const char* ArrowShape[ArrowHeight] = {
    "X..........",
    "XX.........",
    "XOX........",
    "XOOX.......",
    "XOOOX......",
    "XOOOOX.....",
    "XOOOOOX....",
    "XOOOOOOX...",
    "XOOOOOOOX..",
    "XOOOOOOOOX.",
    "XOOOOOXXXXX",
    "XOOXOOX....",
    "XOX.XOOX...",
    "XX..XOOX...",
    "X....XOOX..",
    ".....XXXX..",
};
constexpr uint32_t ArrowOutline = 0x000000, ArrowInside = 0xFFFFFF;

// Where the desktop shows window 2's text at start-up, in raster pixels: window 2's
// left and top (100, 150) plus app2.twc's offsets (4, 3) plus the client area's
// (2, 20); the box holds the first few glyphs of a line in the fixed font.
constexpr int TextBoxX = 106, TextBoxY = 173, TextBoxWidth = 48, TextBoxHeight = 16;
