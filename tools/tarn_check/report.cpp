/*
 * Gathers the findings in three strings and prints them at the end in a fixed order. Say and
 * Problem append to the string Report points at, so it is aimed before each kind of check; errors
 * alone, not warnings, decide the exit code.
 */
#include "tarn_check/report.h"

#include <iostream>

bool Quiet = false;
bool Colors = false;
std::string Program = "tarn-check";
std::string Shown;
int Errors = 0, Warnings = 0;
std::string PaletteReport, ContentReport, FontReport;
std::string* Report = &ContentReport;

void Say(const std::string& Line) {
  // Quiet drops the line here, not at printing, so it must be set before the checks run.
  if (!Quiet) *Report += Line + "\n";
}

void Problem(const std::string& Where, bool IsError, const std::string& Text) {
  ++(IsError ? Errors : Warnings);
  *Report += Shown + Where + ": " + (IsError ? "error: " : "warning: ") + Text + "\n";
}
void Error(const std::string& Where, const std::string& Text) { Problem(Where, true, Text); }
void Warning(const std::string& Where, const std::string& Text) { Problem(Where, false, Text); }

std::string Quote(const std::string& Message) { return "\"" + Message + "\""; }

int PrintReport() {
  std::cout << PaletteReport << ContentReport << FontReport;
  if (!Quiet)
    std::cout << "tarn-check: " << Errors << " error(s), " << Warnings << " warning(s): "
              << (Errors ? "the desktop would stop" : "the desktop would start and run") << "\n";
  return Errors ? 1 : 0;
}
