/*
 * Gives the program-wide display request its one definition and storage.
 */
#include "platform/display_request.h"

DisplayRequest RequestedDisplay;
