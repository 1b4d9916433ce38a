// The desktop's fixed decorations: the task band and the "Files" button.
#pragma once
#include <cstdint>

void DrawTaskbar();
void DrawFilesButton(int16_t Face);
