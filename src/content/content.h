// Content files: the text the active window shows, read afresh on every pass.
#pragma once
#include <cstdint>
#include <string>

void ShowContent(const std::string& File, int16_t Window);

// The fields of a content file in the order ShowContent reads them, by the names
// reports give them; the last five are read only for the kind "Text".
inline constexpr const char* ContentFieldNames[6] = {"kind",     "text",   "x offset",
                                                     "y offset", "colour", "font name"};
