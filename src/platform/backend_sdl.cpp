// Placeholder: the SDL2 backend is being written.
#include <cstdlib>
#include <cstdio>
#include "platform/backend.h"
bool BackendOpenDisplay() { return false; }
void BackendCloseDisplay() {}
void BackendPump() {}
void BackendPollEvents() {}
void BackendWriteConsole(std::string_view B) { fwrite(B.data(), 1, B.size(), stdout); fflush(stdout); }
bool BackendConsoleInteractive() { return false; }
void BackendWaitKey() {}
bool BackendMousePresent() { return true; }
void BackendReadPointer(int32_t& X, int32_t& Y, uint16_t& B) { X = Y = 0; B = 0; }
void BackendMovePointer(int32_t, int32_t) {}
void BackendExit(int Code) { std::exit(Code); }
