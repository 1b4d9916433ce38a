// A small data folder for driving the real desktop: a palette, two content files
// and a one-bitmap font in which every glyph inks its top-left pixel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/tarn_test.h"

// A complete font of 1026 + 2 n bytes: 128 records that all give Advance and the n
// rows of one shared bitmap.
std::string TinyFont(int16_t Advance, const std::vector<uint16_t>& Rows);

// A content file of kind "Text" with CR LF line ends.
std::string ContentFile(const std::string& Text, int OffsetX, int OffsetY, int Colour,
                        const std::string& Font);

// Writes defpal.tcr (the default colours), info.twc, app2.twc and fonts/mssans.fnt.
void WriteDesktopData(const ScratchDir& Dir);

// Sets the host pointer and buttons (bit 0 left) and runs one pass of the main loop.
void Pass(int32_t X, int32_t Y, bool Left);
