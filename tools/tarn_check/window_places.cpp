#include "tarn_check/window_places.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "devices/mouse.h"
#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/mouse_driver.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "tarn_check/attempt.h"
#include "wm/windows.h"

namespace fs = std::filesystem;

StartRect StartWindow[3];

StartRect ClientFace(int Window) {
  const StartRect& W = StartWindow[Window];
  return {W.X1 + 2, W.Y1 + 20, W.X2 - 2, W.Y2 - 2};
}

namespace {

// Runs the desktop's start-up in the working folder; true when it placed the windows.
bool StartUpPlacesWindows() {
  for (int W = 1; W <= 2; ++W) WinX1[W] = WinY1[W] = WinX2[W] = WinY2[W] = 0;
  Attempt([] { StartUp(); });
  return WinX2[1] != 0 && WinX2[2] != 0;
}

}  // namespace

void PlaceWindows() {
  bool Placed = StartUpPlacesWindows();
  std::error_code Err;
  const fs::path Here = fs::current_path(Err);
  if (!Placed && !Err) {
    std::string Template = (fs::temp_directory_path(Err) / "tarn-check-XXXXXX").string();
    if (!Err && ::mkdtemp(Template.data())) {
      const fs::path Scratch = Template;
      std::string Palette;
      for (int F = 0; F < 48; ++F) Palette += "0\r\n";
      std::ofstream(Scratch / "defpal.tcr", std::ios::binary) << Palette;
      fs::create_directory(Scratch / "fonts", Err);  // an empty one: the label draws nothing
      fs::current_path(Scratch, Err);
      if (!Err) Placed = StartUpPlacesWindows();
      fs::current_path(Here, Err);
      fs::remove_all(Scratch, Err);
    }
  }
  for (int W = 1; W <= 2; ++W) StartWindow[W] = {WinX1[W], WinY1[W], WinX2[W], WinY2[W]};
  // Back to the state before start-up: the checks draw on a blank raster.
  CloseAllFiles();
  CloseGraphics();
  HeadlessReset();
  ResetMouseDriver();
  MouseCode.clear();
}
