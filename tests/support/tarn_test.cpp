/*
 * Gives tests a process they can start afresh, stop and look into. The program's ending arrives as
 * a HeadlessStop exception, which RunToStop turns into an exit code; RunPastGrace builds on it to
 * get past the time a file failure is held back. ScratchDir moves the whole process into a
 * temporary folder, so relative file names land there until the object is destroyed.
 */
#include "support/tarn_test.h"

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "content/content.h"
#include "devices/mouse.h"
#include "platform/console.h"
#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/mouse_driver.h"
#include "platform/surface.h"
#include "platform/window_words.h"
#include "shell/shell.h"
#include "wm/desk.h"
#include "wm/drag.h"
#include "wm/windows.h"

void ResetTarn() {
  CloseAllFiles();
  ForgetFailures();
  // A test may set the grace to 0, so it has to be put back here.
  FailureGrace = 500;
  LastFileWork = FileWork::Idle;
  FieldBeingRead.clear();
  NamedDataFolder.clear();
  HeadlessReset();
  ResetMouseDriver();
  std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
  std::memset(SurfacePalette, 0, sizeof SurfacePalette);
  Foreground = 0;
  GraphicsShown = false;
  ConsoleOverlay.clear();
  MouseLeft = MouseRight = MouseX = MouseY = 0;
  MouseCode.clear();
  DeskColor = 0;
  for (int I = 0; I < WindowSlots; ++I) WinX1[I] = WinY1[I] = WinX2[I] = WinY2[I] = 0;
  ActiveWin = 0;
  Dragging = DragWin = DragOffX1 = DragOffY1 = DragOffX2 = DragOffY2 = 0;
  DragLastX = DragLastY = 0;
  ForgetShownWords();
}

std::optional<int> RunToStop(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const HeadlessStop& Stop) {
    return Stop.Code;
  }
  return std::nullopt;
}

std::optional<int> RunPastGrace(const std::function<void()>& Body) {
  std::optional<int> Code = RunToStop(Body);
  // A stop at once, or a run with nothing held, is the answer; only a held failure leads to the
  // second run.
  if (Code || !FailureHeld()) return Code;
  HeadlessClock += FailureGrace;
  return RunToStop(Body);
}

std::string LastFatalMessage() {
  const std::string& Text = HeadlessConsoleText;
  // Searches from the end, so of several reports the last one counts; the message is what stands
  // between the line break before it and this text.
  auto At = Text.rfind(" in module TARN040  at address ");
  if (At == std::string::npos) return "";
  auto Start = Text.rfind("\r\n", At);
  Start = Start == std::string::npos ? 0 : Start + 2;
  return Text.substr(Start, At - Start);
}

ScratchDir::ScratchDir() {
  Previous = std::filesystem::current_path();
  std::string Templ = (std::filesystem::temp_directory_path() / "tarn-test-XXXXXX").string();
  // mkdtemp fills in the six X in the string itself, so Templ holds the real name afterwards.
  if (!mkdtemp(Templ.data())) std::abort();
  Dir = Templ;
  std::filesystem::current_path(Dir);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(Previous);
  std::error_code Ignored;
  // A test may have taken rights away from the folder, which would keep its files from being
  // removed.
  std::filesystem::permissions(Dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, Ignored);
  std::filesystem::remove_all(Dir, Ignored);
}

void ScratchDir::Write(const std::string& Name, const std::string& Bytes) const {
  std::filesystem::path P = Dir / Name;
  std::filesystem::create_directories(P.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are in the file on
  // return.
  std::ofstream(P, std::ios::binary) << Bytes;
}

std::string ScratchDir::Read(const std::string& Name) const {
  std::ifstream In(Dir / Name, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

std::filesystem::path SourceDir() {
  if (const char* Env = std::getenv("TARN_SOURCE_DIR")) return Env;
#ifdef TARN_SOURCE_DIR
  return TARN_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

void ScratchDir::CopyShippedData() const {
  std::filesystem::copy(SourceDir() / "data", Dir, std::filesystem::copy_options::recursive);
}
