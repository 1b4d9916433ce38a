// Where a content text's ink lands, from the renderer itself drawing it, against
// its window's client face at the window's start-up place.
#pragma once
#include "tarn_check/font_check.h"

// Warns when a content text's ink leaves its window's client face at the start-up
// position of the window, or lies off the screen.
void CheckTextPlace(const FontCheck& F, const FontUser& U);
