#include "host/png/screenshot.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/png/png_io.h"
#include "platform/console.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& Path) {
  struct stat St;
  return !Path.empty() && Path[0] == '/' && stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home && Home[0] == '/') return Home;
  const passwd* Me = getpwuid(getuid());
  return Me && Me->pw_dir && Me->pw_dir[0] == '/' ? Me->pw_dir : "";
}

// The first line `xdg-user-dir PICTURES` writes, when it ends well within two
// seconds; "" when it is not there, fails or says nothing. The desktop waits for
// it, so a command that hangs is given up on.
std::string AskXdgUserDir() {
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  // The display's connection and the change notices stay with the desktop.
  posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
  char Command[] = "xdg-user-dir", What[] = "PICTURES";
  char* Argv[] = {Command, What, nullptr};
  pid_t Child = -1;
  const int Spawned = posix_spawnp(&Child, Command, &Actions, nullptr, Argv, environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  if (Spawned != 0) {
    close(Pipe[0]);
    return "";
  }
  std::string Answer;
  bool Ended = false;
  for (;;) {
    pollfd In{Pipe[0], POLLIN, 0};
    const int Ready = poll(&In, 1, 2000);
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) break;  // no answer in time
    char Buffer[4096];
    const ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) {
      Ended = Got == 0;
      break;
    }
    Answer.append(Buffer, size_t(Got));
    if (Answer.size() > 65536) break;
  }
  close(Pipe[0]);
  if (!Ended) kill(Child, SIGKILL);
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  if (!Ended || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return "";
  return Answer.substr(0, Answer.find('\n'));
}

}  // namespace

std::string PicturesFolder() {
  const std::string Pictures = AskXdgUserDir();
  if (IsFolder(Pictures)) return Pictures;
  const std::string Home = HomeFolder();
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
  std::error_code Err;
  if (fs::equivalent(Folder, fs::current_path(Err), Err))
    return "tarn: F12: no picture written: the pictures folder " + Folder +
           " is the data folder, which the desktop never writes into";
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
