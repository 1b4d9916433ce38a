// The pointer the SDL backend draws over the picture: a plain arrow, white ('O')
// inside a black outline ('X') so that it shows on every colour, its hot spot the
// tip at the top left. The benchmarks look for it on screen.
#pragma once

constexpr int PointerWidth = 11, PointerHeight = 16;
// A picture, one row a line (the page's tests read it so).
// clang-format off
constexpr const char* PointerShape[PointerHeight] = {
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
// clang-format on
