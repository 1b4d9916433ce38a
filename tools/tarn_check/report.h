// tarn-check's report: what it read, for a person, and the problems it found,
// gathered by kind of file and printed palette first, then the content files, then
// the fonts, whatever order they are checked in.
#pragma once
#include <string>

extern bool Quiet;           // --quiet: the problems alone
extern bool Colors;          // --colors: each palette colour as a swatch
extern std::string Program;  // as the person typed it, for the commands it suggests
extern std::string Shown;    // DIR as the messages show it: "" or "DIR/"
extern int Errors, Warnings;
extern std::string PaletteReport, ContentReport, FontReport;
extern std::string* Report;  // the one being written

// What the check found, for a person to read; left out with --quiet.
void Say(const std::string& Line);

// "WHERE: error: TEXT" and "WHERE: warning: TEXT", WHERE inside the data folder.
void Problem(const std::string& Where, bool IsError, const std::string& Text);
void Error(const std::string& Where, const std::string& Text);
void Warning(const std::string& Where, const std::string& Text);

// A message of the desktop's, as the report quotes it.
std::string Quote(const std::string& Message);

// The report on standard output, then (without --quiet) the count of problems and
// what they mean; the exit code, 1 when the desktop would stop.
int PrintReport();
