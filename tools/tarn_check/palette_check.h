// The check of the palette, defpal.tcr: its 48 fields read as the desktop reads
// them at start-up, and a table of the 16 colours and what Tarn draws in each.
#pragma once
#include <map>
#include <set>
#include <string>

// Colour indices the content texts draw in, with who draws them: filled in by the
// content files' check, which comes first.
extern std::map<int, std::set<std::string>> TextColours;

void CheckPalette();
