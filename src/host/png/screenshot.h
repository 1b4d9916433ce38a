// The desktop's screenshot key: the picture it shows, as a PNG file in the
// person's pictures folder. It is the only file the desktop ever writes.
#pragma once
#include <ctime>
#include <string>

// The folder pictures go into: what `xdg-user-dir PICTURES` answers, when that
// command is there and names a folder, else the home folder; "" when there is
// neither.
std::string PicturesFolder();

// The name of a picture taken at that local time, tarn-2026-12-25-13-04-05.png,
// with "-N" before ".png" for the Nth try when the first names are taken.
std::string ScreenshotName(const std::tm& When, int Try);

// Writes the raster through the palette, the console text drawn over it when there
// is any (as tarn-shot draws it; the pointer is not), into a new file of the
// pictures folder named by the time now, never over a file already there and
// never into the data folder (the working directory). Returns the line for
// standard error that says where it went, or why it did not.
std::string SaveScreenshot();
