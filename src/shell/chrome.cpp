/*
 * Paints the task band and the button at fixed raster positions, the label last, over its face.
 */
#include "shell/chrome.h"

#include <string>

#include "platform/surface.h"
#include "text/render.h"

void DrawTaskbar() {
  // x = 640 lies one column past the raster; the surface clips it.
  FillBox(0, 462, 640, 479, 15);
  FillBox(0, 460, 640, 460, 15);
  FillBox(0, 461, 640, 461, 7);
}

void DrawFilesButton(int16_t Face) {
  FillBox(0, 0, 320, 18, Face);
  DrawLine(0, 20, 321, 20, 2, -1);
  DrawLine(0, 19, 320, 19, 4, -1);
  DrawLine(321, 0, 321, 19, 4, -1);
  DrawLine(322, 0, 322, 20, 2, -1);
  const std::string Label = "Files";
  int16_t X = 3, Y = 3, Colour = 0, Attr = 0;
  // DrawText overwrites this with the font's path, so each call needs a fresh name.
  std::string Font = "mssans";
  DrawText(Label, X, Y, Colour, Font, Attr);
}
