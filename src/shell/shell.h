// Start-up, the main loop and shutdown.
#pragma once
#include <cstdint>

void InitShell();
// Start-up: the mouse stub's room, the desktop colour, InitShell (the banner, the
// graphics raster, the mouse, the palette), the desktop, the task band and the
// "Files" button, then the pointer and the two windows, window 2 active. When the
// label's font is being saved at that moment, start-up waits at the label and the
// passes of the main loop finish it (see FilesLabelAwaited).
void StartUp();
// One pass of the main loop.
void MainLoopPass();
// True while the "Files" label has not drawn and its font is still worth another
// look within its grace: the host should run a pass again soon.
bool FilesLabelAwaited();
[[noreturn]] void ShutDown();
