// The warning for a text file whose lines end with an LF alone, which separates no
// fields: with the command that mends them.
#pragma once
#include <string>

// Warns at the first line break that is an LF alone; true when there are some.
bool CheckLineEnds(const std::string& Name, const std::string& Bytes);
