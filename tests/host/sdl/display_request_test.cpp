// The display opens as the person starting Tarn asked: at a whole factor, the one
// asked for or the largest that fits the usable screen, and full screen when asked.
// On SDL's offscreen video driver, whose screen is 1024 x 768.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/linux/display_request.h"
#include "host/sdl/backend_sdl.h"
#include "platform/backend.h"

namespace {

TEST(SdlOpening, TheWindowOpensAsAsked) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  SdlClosingHold = std::chrono::milliseconds(0);
  const struct {
    const char* Why;
    DisplayRequest Asked;
    int Width, Height;
    bool FullScreen;
  } Cases[] = {
      {"no arguments: the largest whole factor that fits 1024 x 768", {}, 640, 480, false},
      {"twice", {false, 2, DisplayScaling::Sharp}, 1280, 960, false},
      {"three times, filled", {false, 3, DisplayScaling::Fill}, 1920, 1440, false},
      {"full screen", {true, 0, DisplayScaling::Sharp}, 1024, 768, true},
  };
  for (const auto& C : Cases) {
    RequestedDisplay = C.Asked;
    ASSERT_TRUE(BackendOpenDisplay()) << C.Why;
    BackendPollEvents();
    int Width = 0, Height = 0;
    SDL_GetWindowSize(SdlWindow(), &Width, &Height);
    EXPECT_EQ(Width, C.Width) << C.Why;
    EXPECT_EQ(Height, C.Height) << C.Why;
    EXPECT_EQ((SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN) != 0, C.FullScreen)
        << C.Why;
    BackendCloseDisplay();
  }
  RequestedDisplay = DisplayRequest{};
}

}  // namespace
