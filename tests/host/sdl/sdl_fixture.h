// The real SDL backend on SDL's offscreen video driver: one window for a whole
// suite, put back to a plain 640 x 480 picture before every test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/linux/display_request.h"
#include "host/sdl/backend_sdl.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/mouse_driver.h"
#include "platform/surface.h"

class SdlFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A home of its own: F12 writes a picture into the person's pictures folder.
    char Templ[] = "/tmp/tarn-sdl-home-XXXXXX";
    ASSERT_NE(mkdtemp(Templ), nullptr);
    Home() = Templ;
    setenv("HOME", Templ, 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window's own surface, as on an X server without a GPU (GL would not follow
    // the window's size on this driver).
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SdlClosingHold = std::chrono::milliseconds(0);
    ASSERT_TRUE(BackendOpenDisplay()) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    BackendCloseDisplay();
    std::error_code Ignored;
    std::filesystem::remove_all(Home(), Ignored);
  }
  static std::string& Home() {
    static std::string Folder;
    return Folder;
  }

  void SetUp() override {
    ASSERT_NE(SdlWindow(), nullptr);
    RequestedDisplay = DisplayRequest{};
    SDL_SetWindowFullscreen(SdlWindow(), 0);
    SDL_SetWindowSize(SdlWindow(), 640, 480);
    std::memset(SurfaceRaster, 0, sizeof SurfaceRaster);
    std::memcpy(SurfacePalette, DefaultPalette, sizeof SurfacePalette);
    ResetMouseDriver();
    ConsoleOverlay.clear();
    BackendPollEvents();
    DiscardKeys();
  }
};

constexpr uint32_t Argb(int R, int G, int B) {
  return 0xFF000000u | uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B);
}

// A pass's pump with a host event waiting, so that it does not sleep until the
// next pass would be due (a second, with nothing else to wake it). The tests pump
// only this way: what they wait for is the event, never the clock.
inline void PumpNow() {
  SDL_Event Event{};
  Event.type = SDL_USEREVENT;
  SDL_PushEvent(&Event);
  BackendPump();
}

// The colour the backend put at a window pixel: in the window's own surface, or
// read back from the renderer.
inline uint32_t WindowPixel(int X, int Y) {
  uint32_t Pixel = 0;
  if (SDL_Renderer* Renderer = SDL_GetRenderer(SdlWindow())) {
    SDL_Rect One{X, Y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(Renderer, &One, SDL_PIXELFORMAT_ARGB8888, &Pixel, 4), 0)
        << SDL_GetError();
    return Pixel | 0xFF000000u;
  }
  const SDL_Surface* S = SDL_GetWindowSurface(SdlWindow());
  EXPECT_NE(S, nullptr) << SDL_GetError();
  if (!S || X < 0 || Y < 0 || X >= S->w || Y >= S->h) return 0;
  std::memcpy(&Pixel, static_cast<const uint8_t*>(S->pixels) + size_t(Y) * S->pitch + size_t(X) * 4,
              4);
  return Pixel | 0xFF000000u;
}
