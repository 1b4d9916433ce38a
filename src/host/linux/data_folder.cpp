#include "host/linux/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "host/linux/options.h"
#include "platform/fault_place.h"

namespace fs = std::filesystem;

// The build passes in where the data lies from the installed program (PREFIX/bin
// to PREFIX/share/tarn).
#ifndef TARN_DATA_FROM_BIN
#define TARN_DATA_FROM_BIN "../share/tarn"
#endif

namespace {

// The folder of the running program.
fs::path ProgramFolder() {
  std::error_code Err;
  return fs::read_symlink("/proc/self/exe", Err).parent_path();
}

// Where an installed program's data lies.
fs::path InstalledDataPlace() { return (ProgramFolder() / TARN_DATA_FROM_BIN).lexically_normal(); }

}  // namespace

std::string NoShippedData() {
  return "tarn: cannot find the shipped data: there is no " +
         (InstalledDataPlace() / "defpal.tcr").string() + "\n";
}

std::optional<fs::path> FindShippedData() {
  std::error_code Err;
  const fs::path Installed = InstalledDataPlace();
  if (fs::is_regular_file(Installed / "defpal.tcr", Err)) return Installed;
  // A program still in its build folder (CMake's cache beside it) takes the data/
  // there, which CMake links to the source tree's: no build path is compiled in.
  const fs::path Built = ProgramFolder();
  if (fs::is_regular_file(Built / "CMakeCache.txt", Err) &&
      fs::is_regular_file(Built / "data" / "defpal.tcr", Err))
    if (fs::path Data = fs::canonical(Built / "data", Err); !Err) return Data;
  return std::nullopt;
}

std::optional<fs::path> OwnDataPlace() {
  // XDG: a relative XDG_DATA_HOME is as good as none.
  if (const char* Data = std::getenv("XDG_DATA_HOME"); Data && Data[0] == '/')
    return fs::path(Data) / "tarn";
  const char* Home = std::getenv("HOME");
  if (!Home || Home[0] != '/') {
    const passwd* Me = ::getpwuid(::getuid());
    Home = Me && Me->pw_dir && Me->pw_dir[0] == '/' ? Me->pw_dir : nullptr;
  }
  if (!Home) return std::nullopt;
  return fs::path(Home) / ".local/share/tarn";
}

std::optional<fs::path> OwnOrShippedData() {
  // Anything at the place is the person's desktop, even a broken one: starting the
  // shipped desktop instead would hide that theirs is broken.
  struct stat St;
  if (const std::optional<fs::path> Own = OwnDataPlace(); Own && ::lstat(Own->c_str(), &St) == 0)
    return Own;
  return FindShippedData();
}

std::optional<int> EnterDataFolder(const CommandLine& C) {
  std::string Dir = C.DataDir;
  if (C.ShippedData || C.OwnOrShipped) {
    const std::optional<fs::path> Found = C.ShippedData ? FindShippedData() : OwnOrShippedData();
    if (!Found) {
      std::cerr << NoShippedData();
      return 1;
    }
    Dir = Found->string();
  }
  if (!Dir.empty() && ::chdir(Dir.c_str()) != 0) {
    const int Why = errno;
    std::cerr << "tarn: " << Dir << ": cannot enter the folder (" << std::strerror(Why) << ")";
    if (Why == ENOENT && !C.OwnOrShipped)
      std::cerr << "; tarn --init " << ShellWord(Dir) << " makes one";
    std::cerr << "\n";
    return 1;
  }
  // The desktop runs in a folder the person did not start it in: the line that
  // says where a fault lies names the folder, so that they know which desktop.
  NamedDataFolder = Dir;
  return std::nullopt;
}
