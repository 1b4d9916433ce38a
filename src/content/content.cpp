#include "content/content.h"

// Stand-in until content files land.
void ShowContent(const std::string&, int16_t) {}
