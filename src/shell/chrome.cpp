#include "shell/chrome.h"

// Stand-ins until the desktop chrome lands.
void DrawTaskbar() {}
void DrawFilesButton(int16_t) {}
