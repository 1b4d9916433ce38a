// Content files: the text the active window shows, read afresh on every pass.
#pragma once
#include <cstdint>
#include <string>

void ShowContent(const std::string& File, int16_t Window);
