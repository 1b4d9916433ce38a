// Start-up, the main loop and shutdown.
#pragma once
#include <cstdint>

extern int16_t DeskColor;

void InitShell();
// Start-up steps 1 to 11, up to the first pass of the main loop.
void StartUp();
// One pass of the main loop.
void MainLoopPass();
[[noreturn]] void ShutDown();
