// Shared helpers for Tarn's tests: a fresh process state, running until the
// program ends, and a scratch working directory.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/headless/headless.h"

// Puts every module's state back to that of a fresh process on the headless backend.
void ResetTarn();

// Runs Body; returns the exit code when the program ended inside it (a fatal
// report, a shutdown), or nothing when Body returned.
std::optional<int> RunToStop(const std::function<void()>& Body);

// RunToStop for a body that reads files as a pass of the main loop does: when a
// file's failure is held back as one being saved, the clock moves on by the grace
// and Body runs again, as a later pass would, and then stops.
std::optional<int> RunPastGrace(const std::function<void()>& Body);

// The message of the last fatal report in the captured console, or "".
std::string LastFatalMessage();

// A new empty directory that is the working directory while the object lives.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return Dir; }
  // Writes a file (relative to the directory) with exactly these bytes.
  void Write(const std::string& Name, const std::string& Bytes) const;
  std::string Read(const std::string& Name) const;
  // Copies the shipped data folder (data/ of the source tree) into the directory.
  void CopyShippedData() const;

 private:
  std::filesystem::path Dir, Previous;
};

// The folder of the source tree, for the shipped data files.
std::filesystem::path SourceDir();
