// The SDL backend's sleep between passes: one wait on the display connection and
// the change notices together. Used by the backend only.
#pragma once
#include <SDL.h>

// Finds the display connection of the window and opens the change notices.
void SdlOpenWaiting(SDL_Window* Window);
void SdlCloseWaiting();
// Sleeps until the display has something to read, a change notice came, or
// TimeoutMs ran out. The caller has handled every event SDL holds already.
void SdlWaitOnce(int TimeoutMs);
