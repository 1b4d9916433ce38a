// Line ends mended for Tarn: its readers end a line at CR LF or at a CR alone, never
// at an LF alone, which is what most editors give a new file. tarn-check
// --mend-line-ends turns such a file into one the desktop reads line by line.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>

// The bytes with every LF that no CR comes before made CR LF, and LF-only the count
// of them; every other byte as it was: CR LF stays, and so does a CR alone, which
// is a line break inside a quoted text.
std::string WithCrLfLineEnds(const std::string& Bytes, size_t& Mended);

// Mends the file at Path so: the new bytes are written into a new file beside it
// (beside the file a link points to, for a link), given the old one's mode, and
// renamed over it, so that a reader never sees half of it; a file that needs no
// mending is left alone. Says what it did on Out (nothing with Quiet), why not on
// Err. False when the file cannot be read or written.
bool MendLineEnds(const std::string& Path, bool Quiet, std::ostream& Out, std::ostream& Err);
