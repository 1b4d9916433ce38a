// tarn-shot: the real desktop, run headless in a data folder, as a PNG picture.
//
//   tarn-shot [--data DIR] [--script FILE] OUT.png
//
// Start-up, then passes of the main loop, then the raster through the palette.
// A script drives the pointer and the keyboard between passes; see Usage().

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/linux/help.h"
#include "host/linux/named_files.h"
#include "host/linux/options.h"
#include "host/linux/standard_streams.h"
#include "host/png/png_io.h"
#include "platform/console.h"
#include "platform/fault_place.h"
#include "platform/held_reads.h"
#include "platform/surface.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

const char* const UsageText =
    "usage: tarn-shot [--data DIR] [--script FILE] OUT.png\n"
    "       tarn-shot --help | --version\n"
    "\n"
    "Runs the desktop without a display in the data folder DIR (default: the folder\n"
    "it is started in) and writes the 640 x 480 picture to OUT.png. Without a script\n"
    "it takes one pass of the main loop after start-up. The pointer itself is not\n"
    "drawn. --dir DIR is the same as --data DIR; -- ends the options (an OUT.png\n"
    "after it may start with -).\n"
    "\n"
    "A script has one step a line; blank lines and lines starting with # are skipped:\n"
    "  move X Y    put the pointer at (X, Y), then one pass\n"
    "  down        press the left button, then one pass\n"
    "  up          release the left button, then one pass\n"
    "  key K       type one key, then one pass. K is a single character or one of\n"
    "              esc enter tab backspace space up down left right home end\n"
    "              pgup pgdn insert delete f1..f12\n"
    "  pass N      N passes with the input as it stands\n"
    "  shot FILE   write the picture so far to FILE (a PNG)\n"
    "\n"
    "When the desktop stops (Esc, a fatal report) the picture is the display as it\n"
    "stood, the console text drawn over it; the console output goes to standard error\n"
    "and the rest of the script is not run. Each file is read as it stands: a broken\n"
    "content file stops the desktop at once, without the half second the desktop\n"
    "gives a file that may be in the middle of being saved. Nothing in DIR is changed.\n"
    "OUT.png, the script and shot files are named from the folder tarn-shot is\n"
    "started in.\n"
    "Exit code: 0 when the pictures are written, 1 when one cannot be or DIR or the\n"
    "script cannot be read (one line on standard error names it and says why), 2 for\n"
    "a usage error (a bad script line included).\n";

struct UsageError {
  std::string Text;
};
// A folder or file that cannot be read: exit code 1, without the usage.
struct FileError {
  std::string Text;
};

struct Step {
  enum StepKind { Move, Down, Up, Key, Pass, Shot };
  StepKind Kind = Pass;
  int Line = 0;
  int32_t X = 0, Y = 0;
  std::string KeyBytes;
  long Count = 0;
  std::string Path;   // a shot's file, from where the caller stands
  std::string Shown;  // ... as the script names it
};

// Path from where the caller stands, for use once the data folder is entered.
std::string Absolute(const std::string& Path) {
  std::error_code Err;
  const fs::path Full = fs::absolute(Path, Err);
  if (Err) throw FileError{FileFailure(".", Err.value())};
  return Full.string();
}

// Keys by name: a character, or code 0 and the PC scan code for an extended key.
std::optional<std::string> KeyByName(const std::string& Name) {
  if (Name.size() == 1) return Name;
  std::string Lower = Name;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char C) { return char(std::tolower(C)); });
  struct Named {
    const char* Name;
    int Code;      // the character, or 0 for an extended key
    int ScanCode;  // extended keys only
  };
  static const Named Keys[] = {
      {"esc", 27, 0},      {"escape", 27, 0}, {"enter", 13, 0}, {"return", 13, 0}, {"tab", 9, 0},
      {"backspace", 8, 0}, {"space", 32, 0},  {"up", 0, 72},    {"down", 0, 80},   {"left", 0, 75},
      {"right", 0, 77},    {"home", 0, 71},   {"end", 0, 79},   {"pgup", 0, 73},   {"pgdn", 0, 81},
      {"insert", 0, 82},   {"delete", 0, 83}, {"f1", 0, 59},    {"f2", 0, 60},     {"f3", 0, 61},
      {"f4", 0, 62},       {"f5", 0, 63},     {"f6", 0, 64},    {"f7", 0, 65},     {"f8", 0, 66},
      {"f9", 0, 67},       {"f10", 0, 68},    {"f11", 0, 133},  {"f12", 0, 134},
  };
  for (const Named& K : Keys)
    if (Lower == K.Name) {
      if (K.Code != 0) return std::string(1, char(K.Code));
      return std::string{'\0', char(K.ScanCode)};
    }
  return std::nullopt;
}

std::optional<long> WholeNumber(const std::string& Text, long Low, long High) {
  if (Text.empty()) return std::nullopt;
  errno = 0;
  char* End = nullptr;
  const long V = std::strtol(Text.c_str(), &End, 10);
  if (*End || errno || V < Low || V > High) return std::nullopt;
  return V;
}

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream In(Line);
  std::vector<std::string> Out;
  for (std::string W; In >> W;) Out.push_back(W);
  return Out;
}

// The whole script, checked before anything runs, so that a bad line costs no run.
std::vector<Step> ReadScript(const std::string& Path) {
  std::string Text, Why;
  if (!ReadNamedFile(Path, Text, Why)) throw FileError{Why + " (the script)"};
  std::istringstream In(Text);
  std::vector<Step> Steps;
  std::string Line;
  for (int Number = 1; std::getline(In, Line); ++Number) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const std::vector<std::string> W = Words(Line);
    if (W.empty() || W[0][0] == '#') continue;
    auto Bad = [&](const std::string& Why) {
      return UsageError{Path + ":" + std::to_string(Number) + ": " + Why + ": " + Line};
    };
    Step S;
    S.Line = Number;
    const std::string& Verb = W[0];
    if (Verb == "move") {
      if (W.size() != 3) throw Bad("move takes X and Y");
      auto X = WholeNumber(W[1], -32768, 32767), Y = WholeNumber(W[2], -32768, 32767);
      if (!X || !Y) throw Bad("X and Y are whole numbers");
      S.Kind = Step::Move, S.X = int32_t(*X), S.Y = int32_t(*Y);
    } else if (Verb == "down" || Verb == "up") {
      if (W.size() != 1) throw Bad(Verb + " takes nothing");
      S.Kind = Verb == "down" ? Step::Down : Step::Up;
    } else if (Verb == "key") {
      if (W.size() != 2) throw Bad("key takes one key");
      auto K = KeyByName(W[1]);
      if (!K) throw Bad("unknown key \"" + W[1] + "\"");
      S.Kind = Step::Key, S.KeyBytes = *K;
    } else if (Verb == "pass") {
      auto N = W.size() == 2 ? WholeNumber(W[1], 0, 10'000'000) : std::nullopt;
      if (!N) throw Bad("pass takes a count 0..10000000");
      S.Kind = Step::Pass, S.Count = *N;
    } else if (Verb == "shot") {
      // The file name is the rest of the line, so it may hold spaces.
      const size_t At = Line.find_first_not_of(" \t", Line.find("shot") + 4);
      if (At == std::string::npos) throw Bad("shot takes a file name");
      S.Kind = Step::Shot, S.Shown = Line.substr(At), S.Path = Absolute(S.Shown);
    } else {
      throw Bad("unknown step \"" + Verb + "\"");
    }
    Steps.push_back(S);
  }
  return Steps;
}

// False, with the reason on standard error, when the file cannot be written. The
// message names the file as the caller did (Shown), not as written (Path).
bool WritePicture(const std::string& Path, const std::string& Shown, const std::string& Overlay) {
  std::string Error;
  if (WritePng(Path, RasterPictureWithOverlay(Overlay), Error)) return true;
  if (Error.rfind(Path, 0) == 0) Error = Shown + Error.substr(Path.size());
  std::cerr << "tarn-shot: " << Error << "\n";
  return false;
}

int Run(const std::string& Dir, const std::vector<Step>& Steps, bool Scripted,
        const std::string& OutPath, const std::string& OutShown) {
  std::error_code Err;
  fs::current_path(Dir, Err);
  if (Err) throw FileError{Dir + ": cannot enter the folder (" + Err.message() + ")"};

  HeadlessReset();
  FailureGrace = 0;  // each file is read once, not in the middle of a save
  bool Written = true;
  int StoppedAt = -1;  // the script line of the step in which the desktop stopped
  int Current = 0;
  try {
    StartUp();
    if (!Scripted) MainLoopPass();
    for (const Step& S : Steps) {
      Current = S.Line;
      switch (S.Kind) {
        case Step::Move: HeadlessPointerX = S.X, HeadlessPointerY = S.Y; break;
        case Step::Down: HeadlessButtons |= 1; break;
        case Step::Up: HeadlessButtons &= uint16_t(~1u); break;
        case Step::Key: PushKey(S.KeyBytes); break;
        case Step::Pass:
          for (long I = 0; I < S.Count; ++I) MainLoopPass();
          continue;
        case Step::Shot:
          Written = WritePicture(S.Path, S.Shown, ConsoleOverlay) && Written;
          continue;
      }
      MainLoopPass();
    }
  } catch (const HeadlessStop&) {
    StoppedAt = Current;
  }

  if (StoppedAt < 0) return WritePicture(OutPath, OutShown, ConsoleOverlay) && Written ? 0 : 1;
  // The stop closed the display, and closing clears the overlay: take the copy.
  Written =
      WritePicture(OutPath, OutShown, GraphicsShown ? ConsoleOverlay : HeadlessOverlayAtClose) &&
      Written;
  std::cerr << HeadlessConsoleText << HeadlessDiagnostics;
  if (StoppedAt > 0 && Steps.back().Line != StoppedAt)
    std::cerr << "tarn-shot: the desktop stopped at script line " << StoppedAt
              << "; the steps after it were not run\n";
  return Written ? 0 : 1;
}

}  // namespace

int main(int Argc, char** Argv) {
  OpenClosedStandardStreams();
  const Arguments Given = ReadArguments(std::vector<std::string>(Argv + 1, Argv + Argc),
                                        {{"--data", OptionRule::NeedsValue, "a folder"},
                                         {"--dir", OptionRule::NeedsValue, "a folder"},
                                         {"--script", OptionRule::NeedsValue, "a file"},
                                         {"--help"},
                                         {"-h"},
                                         {"--version"}});
  try {
    if (!Given.Error.empty()) throw UsageError{Given.Error};
    if (Given.Has("--help") || Given.Has("-h")) {
      std::cout << UsageText;
      return 0;
    }
    if (Given.Has("--version")) {
      std::cout << VersionLine("tarn-shot");
      return 0;
    }
    if (Given.Has("--data") && Given.Has("--dir"))
      throw UsageError{"--data and --dir are the same; give one"};
    if (Given.Operands.empty()) throw UsageError{"OUT.png is missing"};
    if (Given.Operands.size() > 1) throw UsageError{"one OUT.png only"};
    const std::string Named = Given.Last(Given.Has("--dir") ? "--dir" : "--data");
    const std::string Script = Given.Last("--script");
    // Everything the caller names is taken from where the caller stands.
    const std::string OutPath = Absolute(Given.Operands[0]);
    const std::vector<Step> Steps = Script.empty() ? std::vector<Step>{} : ReadScript(Script);
    // A report names the files inside the folder the caller named.
    NamedDataFolder = Named;
    return Run(Named.empty() ? "." : Named, Steps, Given.Has("--script"), OutPath,
               Given.Operands[0]);
  } catch (const UsageError& E) {
    return UsageFailure("tarn-shot", E.Text);
  } catch (const FileError& E) {
    std::cerr << "tarn-shot: " << E.Text << "\n";
    return 1;
  }
}
