// The palette file "defpal.tcr" and the colour registers.
#pragma once
void LoadPalette();
