// Line ends mended for Tarn: its readers end a line at CR LF or at a CR alone, never
// at an LF alone, which is what most editors give a new file. tarn-check
// --mend-line-ends turns such a file into one the desktop reads line by line.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// The bytes with every LF that no CR comes before made CR LF, and LF-only the count
// of them; every other byte as it was: CR LF stays, and so does a CR alone, which
// is a line break inside a quoted text.
std::string WithCrLfLineEnds(const std::string& Bytes, size_t& Mended);

// The same for one block of a longer stream: AfterCr says whether the block before
// ended with a CR, and is left saying it of this one. Out has room for 2 * Size
// bytes; the count written is returned.
size_t MendBlock(const char* In, size_t Size, bool& AfterCr, char* Out);

// What became of one file. The exit code of tarn-check --mend-line-ends is that of
// the worst: 0 for Mended and NothingToMend, 3 for LeftAsItWas, 1 for Failed.
enum class MendOutcome { Mended, NothingToMend, LeftAsItWas, Failed };
int MendExitCode(MendOutcome Outcome);

// Mends the file at Path in place, in bounded memory, the very file rewritten (its
// inode, and so its mode, owner and hard links, stay), under a write lease so that
// no other program writes it meanwhile: one that opens it waits until the mend is
// done. The file's bytes as they were are first copied beside it and kept until the
// mended file is on the disk, so that a crash midway loses nothing. Left as it was:
// a file holding a NUL byte (a font, any binary file), and one that no lease can be
// had on (another user's file, a file system without leases). Failed: a file open
// in another program, one that cannot be read or written, and a mend another
// program came to while it could still stop. Says what it did on Out (nothing with
// Quiet), why not on Err.
MendOutcome MendLineEnds(const std::string& Path, bool Quiet, std::ostream& Out, std::ostream& Err);

// Mends every file in turn; the exit code is the worst one's, failed over left as
// it was.
int MendFiles(const std::vector<std::string>& Paths, bool Quiet, std::ostream& Out,
              std::ostream& Err);
