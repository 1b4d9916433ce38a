// tarn-check: reads a data folder as the desktop would and reports everything it
// would meet there, without a display and without changing the folder.
//
//   tarn-check [--quiet] [--colors] [--data DIR | DIR]
//   tarn-check [--quiet] --mend-line-ends FILE...
//
// Each file goes through Tarn's own readers on the headless backend. When one of
// them stops the program, the stop's report gives the message, and the check goes
// on with the next file (for a font: with the next glyph). --mend-line-ends is the
// one thing it ever changes: the line ends of the files named.
//
// This file holds the options and the order of the checks; the checks of each
// kind of file, the report and the mend are the modules beside it.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "host/linux/help.h"
#include "host/linux/options.h"
#include "host/linux/standard_streams.h"
#include "platform/surface.h"
#include "tarn_check/content_check.h"
#include "tarn_check/font_check.h"
#include "tarn_check/line_ends.h"
#include "tarn_check/palette_check.h"
#include "tarn_check/report.h"
#include "tarn_check/window_places.h"

namespace fs = std::filesystem;

namespace {

const char* const UsageText =
    "usage: tarn-check [--quiet] [--colors] [--data DIR | DIR]\n"
    "       tarn-check [--quiet] --mend-line-ends FILE...\n"
    "       tarn-check --help | --version\n"
    "\n"
    "Reads the data folder DIR (default: the folder it is started in) as the desktop\n"
    "would: the palette \"defpal.tcr\", the content files \"info.twc\" and \"app2.twc\",\n"
    "and every font the desktop opens (\"mssans\" and the fonts the content files\n"
    "name). It lists what it read and reports every problem:\n"
    "  FILE:LINE:COLUMN: error: \"MESSAGE\" ...   the desktop stops there with MESSAGE\n"
    "  FILE: byte N: error: ...                  the same, at a byte of a font file\n"
    "  FILE:LINE:COLUMN: warning: ...            legal, but likely a mistake\n"
    "Nothing in DIR is changed.\n"
    "\n"
    "  --data DIR  the data folder (DIR alone says the same)\n"
    "  --quiet     print only the problems, errors and warnings; nothing at all when\n"
    "              there are none\n"
    "  --colors    show each palette colour as a swatch (a terminal with 24-bit colour)\n"
    "  --mend-line-ends FILE...\n"
    "              make every line end of each FILE that is an LF alone CR LF, the\n"
    "              line end Tarn reads; CR LF and a CR alone (a line break inside a\n"
    "              text) stay, and so does every other byte. The file is rewritten in\n"
    "              place (mode, owner and hard links stay) while other programs wait\n"
    "              to open it; a file holding a NUL byte (a font) is left as it was.\n"
    "  --          ends the options: a DIR or FILE after it may start with \"-\"\n"
    "\n"
    "Exit code: 0 when the desktop would start and run (warnings or not), 1 when it\n"
    "would stop (at start-up, on its first pass, or once window 1 is active and its\n"
    "text is drawn) or DIR cannot be entered, 2 for a usage error. With\n"
    "--mend-line-ends: 0 when every FILE is mended or needed nothing, 3 when one\n"
    "is left as it was (a binary file; another user's file, or one on a file system\n"
    "such as NFS, where other programs cannot be made to wait), 1 when one cannot be\n"
    "read or written or is open in another program, 2 for a usage error.\n";

int Check() {
  // The "Files" label and the window titles are drawn at start-up; the content
  // files are read on every pass. The palette is checked last, once the colours
  // the texts draw in are known.
  PlaceWindows();
  Foreground = 15;  // as the raster has it once open: colour -1 draws in it
  UseFont("mssans", {"the \"Files\" label", "", "", "Files", 0});
  Report = &ContentReport;
  CheckContent("info.twc", 1);
  CheckContent("app2.twc", 2);
  Report = &FontReport;
  for (const FontCheck& F : Fonts) CheckFont(F);
  Report = &PaletteReport;
  CheckPalette();
  return PrintReport();
}

}  // namespace

int main(int Argc, char** Argv) {
  OpenClosedStandardStreams();
  if (Argc > 0 && std::strchr(Argv[0], '/')) Program = Argv[0];
  const Arguments Given = ReadArguments(std::vector<std::string>(Argv + 1, Argv + Argc),
                                        {{"--data", OptionRule::NeedsValue, "a folder"},
                                         {"--quiet"},
                                         {"--colors"},
                                         {"--mend-line-ends"},
                                         {"--help"},
                                         {"-h"},
                                         {"--version"}});
  auto Refuse = [](const std::string& What) { return UsageFailure("tarn-check", What); };
  if (!Given.Error.empty()) return Refuse(Given.Error);
  if (Given.Has("--help") || Given.Has("-h")) {
    std::cout << UsageText;
    return 0;
  }
  if (Given.Has("--version")) {
    std::cout << VersionLine("tarn-check");
    return 0;
  }
  Quiet = Given.Has("--quiet");
  Colors = Given.Has("--colors");
  if (Given.Has("--mend-line-ends")) {
    if (Given.Has("--data") || Colors)
      return Refuse(std::string(Colors ? "--colors" : "--data") +
                    " and --mend-line-ends exclude each other");
    if (Given.Operands.empty()) return Refuse("--mend-line-ends needs a FILE");
    return MendFiles(Given.Operands, Quiet, std::cout, std::cerr);
  }
  if (Given.Operands.size() > 1) return Refuse("one DIR only");
  if (Given.Has("--data") && !Given.Operands.empty())
    return Refuse("one DIR only: --data DIR or DIR, not both");
  const std::string Dir = Given.Has("--data")      ? Given.Last("--data")
                          : Given.Operands.empty() ? std::string()
                                                   : Given.Operands[0];
  if (!Dir.empty()) {
    std::error_code Err;
    fs::current_path(Dir, Err);
    if (Err) {
      std::cerr << "tarn-check: " << Dir << ": cannot enter the folder (" << Err.message() << ")\n";
      return 1;
    }
    Shown = Dir + (Dir.back() == '/' ? "" : "/");
  }
  return Check();
}
