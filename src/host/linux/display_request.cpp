/*
 * Holds the one window request, which starts with the header's defaults.
 */
#include "host/linux/display_request.h"

DisplayRequest RequestedDisplay;
