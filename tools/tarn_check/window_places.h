// The windows' places at start-up, where the texts are measured: taken from the
// desktop's own start-up, never a copy of its numbers.
#pragma once

struct StartRect {
  int X1, Y1, X2, Y2;
};
// The windows (1 and 2) at the places the desktop's start-up gives them.
extern StartRect StartWindow[3];
// A window's client face at its start-up place.
StartRect ClientFace(int Window);

// Runs the desktop's start-up to fill StartWindow, then leaves the state as it was
// before, so that the checks draw on a blank raster. A palette or a "Files" font
// that stops start-up before the windows are placed is reported by its own check;
// the places are then taken from a start-up in a folder of tarn-check's own that
// holds a plain palette and an empty fonts folder, removed again at once.
void PlaceWindows();
