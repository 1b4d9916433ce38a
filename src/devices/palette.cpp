#include "devices/palette.h"

// Stand-in until the palette file lands: the raster keeps its default colours.
void LoadPalette() {}
