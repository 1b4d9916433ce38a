// Files and folders named on a command line: how every program reads one, and how
// it says the file system refused it.
#pragma once
#include <string>

// "PATH: REASON", the reason the system's words for Errno ("File name too long"):
// how every program names a file or folder the file system refused it.
std::string FileFailure(const std::string& Path, int Errno);

// The whole of a file named on a command line, a plain file only; false with Why,
// "PATH: REASON", when it cannot be read.
bool ReadNamedFile(const std::string& Path, std::string& Bytes, std::string& Why);
