// The palette file "defpal.tcr" and the colour registers.
#pragma once
#include <string>

void LoadPalette();

// The name reports give the palette file's field Field (0-based, 0..47):
// "red of colour 0", "green of colour 0", ... "blue of colour 15".
std::string PaletteFieldName(int Field);
