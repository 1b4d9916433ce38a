// The floors the real desktop is measured against: a window of the same size with
// the renderer Tarn chose, doing the least a desktop must. It reads no files and
// draws nothing itself unless said below. Esc or closing the window ends it.
//
//   tarn_floor_desktop              a ready picture of the window's size, one
//       changed row uploaded and the frame presented for each pointer move, at
//       most 60 a second, otherwise waiting for events: the floor of a drag.
//   tarn_floor_desktop --wait-only  waits for events with no timeout, as
//       SDL_WaitEvent does (asleep on the display connection), and presents only
//       when the window needs it: the floor of an idle desktop. It also shows what
//       the latency probe looks for, as cheaply as it can: the arrow at the pointer
//       on each move, and, on a change notice for its working folder (in the same
//       sleep), a block in app2.twc's colour where Tarn shows that file's text.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/palette.h"
#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "probe_targets.h"

namespace {

constexpr int Width = 640, Height = 480;
constexpr uint32_t FrameMs = 17;
constexpr uint32_t Background = 0xFFFFFF55u;

SDL_Renderer* Renderer;
SDL_Texture* Texture;
int Factor = 1, W = 0, H = 0;
std::vector<uint32_t> Frame;

// Puts rows of the frame into the texture.
void Upload(int FirstRow, int Rows) {
  const int Last = std::min(FirstRow + Rows, H);
  FirstRow = std::max(FirstRow, 0);
  if (Last <= FirstRow) return;
  const SDL_Rect Changed{0, FirstRow, W, Last - FirstRow};
  SDL_UpdateTexture(Texture, &Changed, &Frame[size_t(FirstRow) * W], W * sizeof(uint32_t));
}

// Uploads the rows given and presents the frame.
void Show(int FirstRow, int Rows) {
  Upload(FirstRow, Rows);
  SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_RenderPresent(Renderer);
}

// Paints a raster pixel as its block of the window's pixels.
void Block(int X, int Y, uint32_t Colour) {
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return;
  for (int R = 0; R < Factor; ++R)
    std::fill_n(&Frame[size_t(Y * Factor + R) * W + size_t(X * Factor)], Factor, Colour);
}

void PaintArrow(int X, int Y, bool Erase) {
  for (int Row = 0; Row < PointerHeight; ++Row)
    for (int Col = 0; Col < PointerWidth; ++Col) {
      const char C = PointerShape[Row][Col];
      if (C == '.') continue;
      const uint32_t Colour =
          Erase ? Background : 0xFF000000u | (C == 'X' ? ArrowOutline : ArrowInside);
      Block(X + Col, Y + Row, Colour);
    }
}

// The colour field of app2.twc, read with the desktop's own field reader.
int16_t App2Colour() {
  try {
    const int16_t N = FreeFileNumber();
    OpenInput("app2.twc", N);
    InputString(N);
    InputString(N);
    InputInteger(N);
    InputInteger(N);
    const int16_t Colour = InputInteger(N);
    CloseAllFiles();
    return Colour;
  } catch (const HeadlessStop&) {
    CloseAllFiles();
    return -1;
  }
}

// The display connection's descriptor, to sleep on it and the change notices at
// once, as SDL_WaitEvent sleeps on it alone.
int DisplayHandle(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(Info.info.x11.display);
}

int WaitOnly(SDL_Window* Window) {
  try {
    LoadPalette();
    CloseAllFiles();
  } catch (const HeadlessStop&) {
    return 1;
  }
  const int Notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (Notices < 0 || inotify_add_watch(Notices, ".", IN_MOVED_TO | IN_CLOSE_WRITE) < 0) return 1;
  pollfd Sources[2] = {{DisplayHandle(Window), POLLIN, 0}, {Notices, POLLIN, 0}};
  if (Sources[0].fd < 0) return 1;
  int ArrowX = -100, ArrowY = -100;
  for (;;) {
    SDL_Event Event;
    while (SDL_PollEvent(&Event)) {
      if (Event.type == SDL_QUIT) return 0;
      if (Event.type == SDL_KEYDOWN && Event.key.keysym.sym == SDLK_ESCAPE) return 0;
      if (Event.type == SDL_WINDOWEVENT && Event.window.event == SDL_WINDOWEVENT_EXPOSED)
        Show(0, 0);
      if (Event.type == SDL_MOUSEMOTION) {
        // The old arrow's rows and the new one's, each uploaded alone.
        PaintArrow(ArrowX, ArrowY, true);
        Upload(ArrowY * Factor, PointerHeight * Factor);
        ArrowX = Event.motion.x / Factor, ArrowY = Event.motion.y / Factor;
        PaintArrow(ArrowX, ArrowY, false);
        Show(ArrowY * Factor, PointerHeight * Factor);
      }
    }
    alignas(inotify_event) char Buffer[4096];
    if (read(Notices, Buffer, sizeof Buffer) > 0) {
      while (read(Notices, Buffer, sizeof Buffer) > 0) {
      }
      const int16_t Colour = App2Colour();
      if (Colour >= 0 && Colour <= 15) {
        const uint32_t Rgb = 0xFF000000u |
                             uint32_t(WidenComponent(SurfacePalette[Colour][0])) << 16 |
                             uint32_t(WidenComponent(SurfacePalette[Colour][1])) << 8 |
                             WidenComponent(SurfacePalette[Colour][2]);
        for (int Y = TextBoxY; Y < TextBoxY + TextBoxHeight; ++Y)
          for (int X = TextBoxX; X < TextBoxX + TextBoxWidth; ++X) Block(X, Y, Rgb);
        Show(TextBoxY * Factor, TextBoxHeight * Factor);
      }
    }
    while (poll(Sources, 2, -1) < 0 && errno == EINTR) {
    }
  }
}

int DragFloor() {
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
      Show(Row, 1);
      LastFrame = Now;
      Due = false;
    }
    // Asleep until an event comes, or until the frame owed is due.
    SDL_Event Event;
    const int Wait = Due ? int(FrameMs - std::min(FrameMs, SDL_GetTicks() - LastFrame)) : -1;
    if (!SDL_WaitEventTimeout(&Event, Wait)) continue;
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

}  // namespace

int main(int argc, char** argv) {
  const bool Idle = argc > 1 && std::strcmp(argv[1], "--wait-only") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) == 0)
    Factor = std::max(1, std::min(Usable.w / Width, Usable.h / Height));
  SDL_Window* Window =
      SDL_CreateWindow("Tarn floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width * Factor,
                       Height * Factor, SDL_WINDOW_RESIZABLE);
  if (!Window) return 1;
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) return 1;
  W = Width * Factor, H = Height * Factor;
  Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, W, H);
  if (!Texture) return 1;
  Frame.assign(size_t(W) * H, Background);
  SDL_UpdateTexture(Texture, nullptr, Frame.data(), W * sizeof(uint32_t));
  SDL_ShowCursor(SDL_DISABLE);
  return Idle ? WaitOnly(Window) : DragFloor();
}
