#include "host/png/screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "host/desktop_state.h"
#include "host/png/png_io.h"

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& Path) {
  struct stat St;
  return !Path.empty() && Path[0] == '/' && stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// True when Inner is Outer or lies inside it; both real paths.
bool Within(const fs::path& Inner, const fs::path& Outer) {
  auto I = Inner.begin();
  for (auto O = Outer.begin(); O != Outer.end(); ++O, ++I)
    if (I == Inner.end() || *I != *O) return false;
  return true;
}

std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home && Home[0] == '/') return Home;
  const passwd* Me = getpwuid(getuid());
  return Me && Me->pw_dir && Me->pw_dir[0] == '/' ? Me->pw_dir : "";
}

// XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative.
std::string ConfigFolder(const std::string& Home) {
  if (const char* Config = std::getenv("XDG_CONFIG_HOME"); Config && Config[0] == '/')
    return Config;
  return Home.empty() ? "" : Home + "/.config";
}

// The value of one line of user-dirs.dirs in its only form, NAME="$HOME/path" or
// NAME="/path", backslash escaping the next character; nullopt for any other line.
std::optional<std::string> UserDirsValue(std::string_view Line, std::string_view Name,
                                         const std::string& Home) {
  while (!Line.empty() && (Line[0] == ' ' || Line[0] == '\t')) Line.remove_prefix(1);
  if (Line.substr(0, Name.size()) != Name || Line.substr(Name.size(), 2) != "=\"")
    return std::nullopt;
  Line.remove_prefix(Name.size() + 2);
  std::string Value;
  size_t I = 0;
  for (; I < Line.size() && Line[I] != '"'; ++I) {
    if (Line[I] == '\\' && I + 1 < Line.size()) ++I;
    Value += Line[I];
  }
  if (I == Line.size()) return std::nullopt;  // no closing quote
  if (Value == "$HOME" || Value.rfind("$HOME/", 0) == 0) return Home + Value.substr(5);
  if (Value.empty() || Value[0] != '/') return std::nullopt;
  return Value;
}

}  // namespace

std::string InsideDataFolder(const std::string& Folder) {
  std::error_code Err;
  const fs::path Data = fs::canonical(fs::current_path(Err), Err);
  if (Err) return "the data folder cannot be found (" + Err.message() + ")";
  const fs::path Pictures = fs::canonical(Folder, Err);
  if (Err) return "the pictures folder " + Folder + " cannot be found (" + Err.message() + ")";
  if (Pictures == Data) return "the pictures folder " + Folder + " is the data folder";
  if (Within(Pictures, Data))
    return "the pictures folder " + Folder + " lies inside the data folder " + Data.string();
  // A link anywhere in the data folder to the pictures folder, or to a folder that
  // holds it, would put the picture inside the data folder too. A data folder is a
  // few files; one too big to look through is not taken on trust.
  constexpr int MostEntries = 20000;
  int Seen = 0;
  fs::recursive_directory_iterator Walk(Data, fs::directory_options::skip_permission_denied, Err);
  for (; !Err && Walk != fs::recursive_directory_iterator(); Walk.increment(Err)) {
    if (++Seen > MostEntries)
      return "the data folder " + Data.string() +
             " holds too many files to be sure that the pictures folder " + Folder +
             " lies outside it";
    std::error_code LinkErr;
    if (!Walk->is_symlink(LinkErr)) continue;
    const fs::path Target = fs::canonical(Walk->path(), LinkErr);
    if (!LinkErr && Within(Pictures, Target))
      return "the pictures folder " + Folder + " lies inside the data folder " + Data.string() +
             " through its link " + Walk->path().string();
  }
  if (Err)
    return "the data folder " + Data.string() + " cannot be looked through (" + Err.message() + ")";
  return "";
}

std::string UserDirsPictures(std::string_view Text, const std::string& Home) {
  std::string Found;
  while (!Text.empty()) {
    const size_t End = std::min(Text.find('\n'), Text.size());
    // The file is read as the shell reads it: the last line that sets the name wins.
    if (auto Value = UserDirsValue(Text.substr(0, End), "XDG_PICTURES_DIR", Home)) Found = *Value;
    Text.remove_prefix(std::min(End + 1, Text.size()));
  }
  return Found;
}

namespace {

// The pictures folder the person's user-dirs.dirs names; else XDG_PICTURES_DIR
// when it is an absolute path; "" when neither does.
std::string NamedPicturesFolder(const std::string& Home) {
  const std::string Config = ConfigFolder(Home);
  // Only a regular file is read (opened without waiting, so that a pipe put in its
  // place cannot stop the desktop); a settings file of a few lines, so 64 KB at most.
  const int File = Config.empty() ? -1
                                  : open((Config + "/user-dirs.dirs").c_str(),
                                         O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat St;
  if (File >= 0 && fstat(File, &St) == 0 && S_ISREG(St.st_mode)) {
    std::string Text;
    char Buffer[4096];
    for (;;) {
      const ssize_t Got = read(File, Buffer, sizeof Buffer);
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) break;
      Text.append(Buffer, size_t(Got));
      if (Text.size() >= 65536) break;
    }
    close(File);
    if (std::string Named = UserDirsPictures(Text, Home); !Named.empty()) return Named;
  } else if (File >= 0) {
    close(File);
  }
  if (const char* Env = std::getenv("XDG_PICTURES_DIR"); Env && Env[0] == '/') return Env;
  return "";
}

}  // namespace

std::string PicturesFolder() {
  const std::string Home = HomeFolder();
  const std::string Pictures = NamedPicturesFolder(Home);
  if (IsFolder(Pictures)) return Pictures;
  return IsFolder(Home) ? Home : "";
}

std::string ScreenshotName(const std::tm& When, int Try) {
  char Stamp[64];
  std::strftime(Stamp, sizeof Stamp, "%Y-%m-%d-%H-%M-%S", &When);
  std::string Name = std::string("tarn-") + Stamp;
  if (Try > 1) Name += '-' + std::to_string(Try);
  return Name + ".png";
}

std::string SaveScreenshot() {
  const std::string Folder = PicturesFolder();
  if (Folder.empty())
    return "tarn: F12: no picture written: there is no pictures folder and no home folder";
  if (const std::string Why = InsideDataFolder(Folder); !Why.empty())
    return "tarn: F12: no picture written: " + Why + ", which the desktop never writes into";
  const RgbPicture Picture = RasterPictureWithOverlay(ConsoleOverlay);
  const std::time_t Now = std::time(nullptr);
  std::tm When{};
  localtime_r(&Now, &When);
  std::string Error;
  for (int Try = 1; Try <= 1000; ++Try) {
    const std::string Path = (fs::path(Folder) / ScreenshotName(When, Try)).string();
    switch (WriteNewPng(Path, Picture, Error)) {
      case NewPng::Written: return "tarn: F12: the picture is in " + Path;
      case NewPng::Taken: continue;
      case NewPng::Failed: return "tarn: F12: no picture written: " + Error;
    }
  }
  return "tarn: F12: no picture written: every name for this second is taken in " + Folder;
}
