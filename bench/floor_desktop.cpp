// The floor the real desktop is measured against: a window of the same size
// showing a ready picture of the window's size, one changed row uploaded and the
// frame presented for each pointer move, at most 60 a second, and otherwise waiting
// for events. It reads no files and draws nothing itself. Esc or closing the window
// ends it.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

int main() {
  constexpr int Width = 640, Height = 480;
  constexpr uint32_t FrameMs = 17;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  int Factor = 1;
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) == 0)
    Factor = std::max(1, std::min(Usable.w / Width, Usable.h / Height));
  SDL_Window* Window = SDL_CreateWindow("Tarn floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Width * Factor, Height * Factor, SDL_WINDOW_RESIZABLE);
  if (!Window) return 1;
  SDL_Renderer* Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) return 1;
  const int W = Width * Factor, H = Height * Factor;
  SDL_Texture* Texture =
      SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, W, H);
  if (!Texture) return 1;
  std::vector<uint32_t> Frame(size_t(W) * H, 0xFFFFFF55u);
  SDL_UpdateTexture(Texture, nullptr, Frame.data(), W * sizeof(uint32_t));

  bool Due = true;  // a frame is owed
  uint32_t LastFrame = 0;
  int Marker = 0;
  for (;;) {
    const uint32_t Now = SDL_GetTicks();
    if (Due && Now - LastFrame >= FrameMs) {
      // One row of the picture changes with every frame, as a moved pointer's do.
      const int Row = Marker;
      Marker = (Marker + 1) % H;
      Frame[size_t(Row) * W] ^= 0x00FFFFFFu;
      const SDL_Rect Changed{0, Row, W, 1};
      SDL_UpdateTexture(Texture, &Changed, &Frame[size_t(Row) * W], W * sizeof(uint32_t));
      SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
      SDL_RenderPresent(Renderer);
      LastFrame = Now;
      Due = false;
    }
    const uint32_t Wait = Due ? FrameMs - std::min(FrameMs, SDL_GetTicks() - LastFrame) : FrameMs;
    SDL_Event Event;
    if (!SDL_WaitEventTimeout(&Event, int(Wait))) continue;
    do {
      switch (Event.type) {
        case SDL_QUIT: return 0;
        case SDL_KEYDOWN:
          if (Event.key.keysym.sym == SDLK_ESCAPE) return 0;
          break;
        case SDL_MOUSEMOTION: Due = true; break;
        case SDL_WINDOWEVENT:
          if (Event.window.event == SDL_WINDOWEVENT_EXPOSED) Due = true;
          break;
        default: break;
      }
    } while (SDL_PollEvent(&Event));
  }
}
