// The desktop behind the windows. Its colour is the window manager's: a window
// dragged away uncovers the desktop in it. The shell sets it at start-up and fills
// the screen with it.
#pragma once
#include <cstdint>

extern int16_t DeskColor;
