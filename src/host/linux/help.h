// What --help and --version show.
#pragma once
#include <string>

// The version of Tarn's programs (the banner the desktop prints is its own text).
extern const char* const TarnVersion;
// "PROGRAM VERSION" and a line break, what every program's --version prints.
std::string VersionLine(const std::string& Program);
// The three lines of the usage, and the rest of what --help shows after them.
extern const char* const TarnUsage;
extern const char* const TarnHelp;

// The desktop's --help, on standard output: the usage, the rest of the help, and
// where the person's own desktop and the shipped data lie. Returns 0.
int ShowHelp();
