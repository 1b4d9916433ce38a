// The desktop's screenshot key: the picture it shows, as a PNG file in the
// person's pictures folder. It is the only file the desktop ever writes.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

// The folder pictures go into: the pictures folder the person's user-dirs.dirs
// names (as xdg-user-dir answers it), else XDG_PICTURES_DIR, when that is a
// folder; else the home folder; "" when there is neither. The file is read, not
// the command run, so that F12 never waits for another program.
std::string PicturesFolder();

// The pictures folder a user-dirs.dirs text names, $HOME standing for Home; ""
// when no line names it in the file's one form (XDG_PICTURES_DIR="$HOME/..." or
// XDG_PICTURES_DIR="/...").
std::string UserDirsPictures(std::string_view Text, const std::string& Home);

// Why a picture must not go into Folder: it is the data folder (the working
// directory), lies inside it, or is reached through a link in it, all by their
// real paths; "" when it lies outside.
std::string InsideDataFolder(const std::string& Folder);

// The name of a picture taken at that local time, tarn-2026-12-25-13-04-05.png,
// with "-N" before ".png" for the Nth try when the first names are taken.
std::string ScreenshotName(const std::tm& When, int Try);

// Writes the raster through the palette, the console text drawn over it when there
// is any (as tarn-shot draws it; the pointer is not), into a new file of the
// pictures folder named by the time now, never over a file already there and
// never into the data folder (the working directory). Returns the line for
// standard error that says where it went, or why it did not.
std::string SaveScreenshot();
