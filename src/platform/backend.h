// The seam between Tarn and the host it runs on. Each host implements it in a
// folder of its own under src/host, chosen at link time: src/host/sdl for the
// desktop, src/host/headless for tests and tools. Nothing above this seam knows
// which host it runs on.
#pragma once
#include <cstdint>
#include <string_view>

// Display. Opening shows SurfaceRaster through SurfacePalette; false when the host
// has no display to show it on.
bool BackendOpenDisplay();
void BackendCloseDisplay();
// Handles waiting host events (keys into the key buffer, the window), presents the
// picture when the raster, the palette, the pointer or the console overlay changed,
// and paces the main loop. Called once at the start of every pass, by PumpHost.
void BackendPump();
// Handles waiting host events only; never waits and never presents.
void BackendPollEvents();

// Console.
void BackendWriteConsole(std::string_view Bytes);
// True when standard input and standard output are both a person's console.
bool BackendConsoleInteractive();
// A line for the person who started Tarn, apart from the console text: standard
// error on the desktop. The line break is added.
void BackendWriteDiagnostic(std::string_view Line);
// Waits for one key press (from the window while it is up, else the terminal) and
// drops it.
void BackendWaitKey();

// Pointing device, in raster pixels.
bool BackendMousePresent();
// The host pointer's place mapped onto the raster (may lie outside it) and the
// buttons held now: bit 0 left, bit 1 right, bit 2 middle.
void BackendReadPointer(int32_t& X, int32_t& Y, uint16_t& Buttons);
// Moves the host pointer to a raster pixel.
void BackendMovePointer(int32_t X, int32_t Y);

// Milliseconds on a clock that only goes forward (the headless one moves when a
// test moves it).
int64_t BackendMilliseconds();

[[noreturn]] void BackendExit(int Code);
