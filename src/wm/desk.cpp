/*
 * Defines the shared desktop colour, which is zero until something assigns it.
 */
#include "wm/desk.h"

int16_t DeskColor;
