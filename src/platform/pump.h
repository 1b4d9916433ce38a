// The platform's turn at the start of each pass of the main loop.
#pragma once

// Begins a pass: a failing file the last pass did not read is no longer read, so
// its failure is forgotten and holds no retries going; then the host's pump runs
// (its events, presenting what the last pass drew, pacing the loop). The main loop
// calls it first, before it reads the mouse.
void PumpHost();
