// Presents through the SDL2 backend on a real X display (Xvfb in make bench): the
// pass's pump after a pixel changed, the pointer moved, a drag step or the whole
// raster changed, each in time and in bytes handed to the display; beside them the
// floor of presenting a ready whole frame with SDL alone.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/linux/display_request.h"
#include "host/sdl/backend_sdl.h"
#include "platform/backend.h"
#include "platform/mouse_driver.h"
#include "platform/surface.h"
#include "shell/shell.h"
#include "wm/desk.h"
#include "wm/drag.h"
#include "wm/windows.h"

namespace {

// The backend presents at most once a frame time; pausing this long between
// iterations (untimed) means every timed pump presents at once.
constexpr uint32_t FrameGapMs = 18;
constexpr int Frames = 60;

double ProcessCpuSeconds() {
  timespec T;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// The host pointer moved by a few pixels, back and forth by turns, and SDL has seen
// it: every timed present comes, as in a drag, just after the X server delivered
// a motion. (After a pause with nothing to do, the server's first answer takes
// some 0.2 ms more on a machine shared with other work, whatever is presented.)
void MoveHostPointer() {
  static int32_t Step = 1;
  const int32_t X = 300 + 4 * Step, Y = 200 + 3 * Step;
  Step = -Step;
  BackendMovePointer(X, Y);
  for (int Tries = 0; Tries < 100; ++Tries) {
    SDL_PumpEvents();
    int32_t AtX = 0, AtY = 0;
    uint16_t Buttons = 0;
    BackendReadPointer(AtX, AtY, Buttons);
    if (AtX == X && AtY == Y) return;
    SDL_Delay(1);
  }
}

// Times Frame as manual time, each after a pause and a pointer move (untimed), with
// the process's CPU time (all threads: a GL driver may render in threads of its
// own) and the bytes handed to the display as counters per frame. Every frame must
// present.
template <typename Body>
void TimeFrames(benchmark::State& State, Body&& Frame) {
  double Cpu = 0;
  int64_t Bytes = 0;
  int Missed = 0;
  for (auto _ : State) {
    SDL_Delay(FrameGapMs);
    MoveHostPointer();
    const int Presents = SdlPresents;
    const int64_t BytesBefore = SdlPresentedBytes;
    const double CpuStart = ProcessCpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    Frame();
    const auto End = std::chrono::steady_clock::now();
    Cpu += ProcessCpuSeconds() - CpuStart;
    Bytes += SdlPresentedBytes - BytesBefore;
    if (SdlPresents == Presents) ++Missed;
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
  }
  State.counters["cpu_us"] = benchmark::Counter(Cpu * 1e6 / double(State.iterations()));
  State.counters["bytes"] = benchmark::Counter(double(Bytes) / double(State.iterations()));
  if (Missed) State.SkipWithError("a pump did not present");
}

// An event waiting, as while a window is dragged: the pump presents and the next
// pass is due at once, instead of the pump sleeping until the safety timeout.
void QueueHostEvent() {
  SDL_Event Event{};
  Event.type = SDL_USEREVENT;
  SDL_PushEvent(&Event);
}

// The pass's pump, as each frame of a drag runs it.
void Pump() {
  QueueHostEvent();
  BackendPump();
}

// Pumps until nothing is left to present: every frame then starts from a picture
// that is up.
void Settle() {
  for (int I = 0; I < 3; ++I) Pump();
}

// One pixel changed colour.
void BM_PresentPixel(benchmark::State& State) {
  int16_t Colour = 1;
  Settle();
  TimeFrames(State, [&] {
    PutPixel(100, 100, Colour);
    Colour = Colour == 1 ? 14 : 1;
    Pump();
  });
}
BENCHMARK(BM_PresentPixel)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

// The pointer moved by a few pixels, as at 60 moves a second.
void BM_PresentPointer(benchmark::State& State) {
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  MouseDriverService(AX, BX, CX, DX);  // shown
  TimeFrames(State, Pump);
  AX = 2;
  MouseDriverService(AX, BX, CX, DX);  // hidden again
  Settle();
}
BENCHMARK(BM_PresentPointer)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drag step on the desktop: window 1's outline erased, the window moved by (4, 3)
// and back by turns, its box filled and outlined again (the pointer is hidden
// during a drag).
void BM_PresentDragStep(benchmark::State& State) {
  DeskColor = 14;
  FillBox(0, 0, 639, 479, DeskColor);
  WinX1[1] = 50, WinY1[1] = 50, WinX2[1] = 400, WinY2[1] = 200;
  DragOutline(1, 1);
  Settle();
  int16_t Step = 1;
  TimeFrames(State, [&] {
    DragOutline(1, 0);
    WinX1[1] = int16_t(WinX1[1] + 4 * Step), WinX2[1] = int16_t(WinX2[1] + 4 * Step);
    WinY1[1] = int16_t(WinY1[1] + 3 * Step), WinY2[1] = int16_t(WinY2[1] + 3 * Step);
    Step = int16_t(-Step);
    DragOutline(1, 1);
    Pump();
  });
}
BENCHMARK(BM_PresentDragStep)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole raster changed colour.
void BM_PresentWhole(benchmark::State& State) {
  int16_t Colour = 1;
  TimeFrames(State, [&] {
    FillBox(0, 0, 639, 479, Colour);
    Colour = Colour == 1 ? 14 : 1;
    Pump();
  });
}
BENCHMARK(BM_PresentWhole)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

// SDL alone presenting a whole frame, as a typical SDL program does: a ready frame
// of the picture's size in the window's format, one row uploaded anew, copied to
// the window and shown.
void BM_PresentFloor(benchmark::State& State) {
  SDL_Window* Window = SDL_CreateWindow("Tarn floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 16, 16, SDL_WINDOW_HIDDEN);
  int Width = 0, Height = 0;
  SDL_GetWindowSize(SdlWindow(), &Width, &Height);
  SDL_SetWindowSize(Window, Width, Height);
  SDL_ShowWindow(Window);
  // The renderer of the backend's kind: SDL's software one where the backend draws
  // into the window's own surface, as it would draw there too.
  const bool OnSurface = std::strcmp(SdlPresentPath(), "window surface") == 0;
  SDL_Renderer* Renderer =
      Window ? SDL_CreateRenderer(Window, -1, OnSurface ? SDL_RENDERER_SOFTWARE : 0) : nullptr;
  SDL_Texture* Texture = Renderer ? SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, Width, Height)
                                  : nullptr;
  if (!Texture) {
    State.SkipWithError(SDL_GetError());
    if (Window) SDL_DestroyWindow(Window);
    return;
  }
  std::vector<uint32_t> Frame(size_t(Width) * size_t(Height), 0xFFFFFF55u);
  SDL_UpdateTexture(Texture, nullptr, Frame.data(), Width * sizeof(uint32_t));
  int Row = 0;
  double Cpu = 0;
  for (auto _ : State) {
    SDL_Delay(FrameGapMs);
    MoveHostPointer();
    const double CpuStart = ProcessCpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    uint32_t* Line = &Frame[size_t(Row) * size_t(Width)];
    Line[0] ^= 0x00FFFFFFu;
    const SDL_Rect Changed{0, Row, Width, 1};
    SDL_UpdateTexture(Texture, &Changed, Line, Width * sizeof(uint32_t));
    Row = (Row + 1) % Height;
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
    const auto End = std::chrono::steady_clock::now();
    Cpu += ProcessCpuSeconds() - CpuStart;
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
  }
  State.counters["cpu_us"] = benchmark::Counter(Cpu * 1e6 / double(State.iterations()));
  State.counters["bytes"] = benchmark::Counter(double(Width) * Height * 4);
  SDL_DestroyTexture(Texture);
  SDL_DestroyRenderer(Renderer);
  SDL_DestroyWindow(Window);
}
BENCHMARK(BM_PresentFloor)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::memcpy(SurfacePalette, DefaultPalette, sizeof SurfacePalette);
  Foreground = 15;
  if (!BackendOpenDisplay()) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::AddCustomContext("renderer", SdlPresentPath());
  int Width = 0, Height = 0;
  SDL_GetWindowSize(SdlWindow(), &Width, &Height);
  benchmark::AddCustomContext("window", std::to_string(Width) + "x" + std::to_string(Height));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Straight out: closing the display would hold the last picture for a person.
  SDL_Quit();
  return 0;
}
