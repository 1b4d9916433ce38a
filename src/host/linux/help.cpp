/*
 * Holds the fixed texts the programs show about themselves and puts the desktop's help together
 * from them. ShowHelp prints the usage and the help text, then looks up both data folders anew, so
 * its last lines depend on the machine it runs on. VersionLine joins a program's name to the
 * version the build passed in, or to "0" when it passed none.
 */
#include "host/linux/help.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <optional>

#include "host/linux/data_folder.h"

namespace fs = std::filesystem;

// The build passes the version in.
#ifndef TARN_VERSION
#define TARN_VERSION "0"
#endif

// A const pointer is private to its file by default; the extern declaration in help.h is what lets
// other files link to it.
const char* const TarnVersion = TARN_VERSION;

const char* const TarnUsage =
    "usage: tarn [--data DIR | --shipped | --own-or-shipped] [--fullscreen] [--scale N|fill]\n"
    "       tarn --init [DIR]\n"
    "       tarn --help | --version\n";

// Starts with a line break because ShowHelp prints it straight after the usage, which leaves one
// blank line between them.
const char* const TarnHelp =
    "\n"
    "Starts the desktop. It reads its data files (defpal.tcr, info.twc, app2.twc and\n"
    "fonts/) from the folder it is started in, or from the folder named:\n"
    "  --data DIR     the folder DIR, as if Tarn were started there\n"
    "  --shipped      the data installed with Tarn, read-only\n"
    "  --own-or-shipped\n"
    "                 your own desktop (below) when you have made one, else the\n"
    "                 shipped data; the menu entry starts Tarn so\n"
    "  --fullscreen   open full screen (Alt+Enter switches back and forth)\n"
    "  --scale N      open the window at N times 640 x 480, N from 1 to 16\n"
    "                 (the default is the largest whole factor that fits the screen)\n"
    "  --scale fill   fill the window at any factor, the picture's shape kept\n"
    "\n"
    "  --init DIR     make a desktop of your own to edit: copy the shipped data into\n"
    "                 DIR, a new or empty folder, then start it with tarn --data DIR\n"
    "  --init         the same into your own desktop's folder, $XDG_DATA_HOME/tarn\n"
    "                 (~/.local/share/tarn when XDG_DATA_HOME is not set), which\n"
    "                 tarn --own-or-shipped and the menu entry then start\n"
    "  --help         show this and end\n"
    "  --version      show the version and end\n"
    "\n"
    "Esc ends the desktop. F12 writes the picture as a PNG into your pictures folder\n"
    "(xdg-user-dir PICTURES, else your home folder), the only file the desktop ever\n"
    "writes. When the desktop stops with its report, a line on standard error says\n"
    "which file, and in which data folder, the fault lies in.\n"
    "A value is given as --data DIR or as --data=DIR; -- ends the options.\n"
    "Exit code: 0 when the desktop ends (by Esc or with its report on standard\n"
    "output), 1 when a file or folder cannot be used (one line on standard error\n"
    "names it and says why), 2 for a usage error.\n";

std::string VersionLine(const std::string& Program) { return Program + " " + TarnVersion + "\n"; }

int ShowHelp() {
  std::cout << TarnUsage << TarnHelp << "\n";
  // With no place to name, the line is left out and the help still succeeds.
  if (const std::optional<fs::path> Own = OwnDataPlace()) {
    // lstat looks at the name itself, so a link whose target is gone still counts as made.
    struct stat St;
    std::cout << "Your own desktop: " << Own->string()
              << (::lstat(Own->c_str(), &St) == 0 ? "" : " (not made yet)") << "\n";
  }
  if (const std::optional<fs::path> Shipped = FindShippedData())
    std::cout << "The shipped data: " << Shipped->string() << "\n";
  return 0;
}
