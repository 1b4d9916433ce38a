// The formatted text renderer.
#pragma once
#include <cstdint>
#include <string>

enum : int16_t { AttrBold = 1, AttrUnderline = 2, AttrItalic = 4 };
// The width -1 and -2 align against: the raster's.
constexpr int32_t AlignWidth = 640;

void DrawText(const std::string& Text, int16_t& X, int16_t& Y, int16_t& Colour,
              std::string& FontName, int16_t& TextAttr);
