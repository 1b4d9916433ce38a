// One frame through the SDL2 backend on a real X display (Xvfb in make bench):
// the pass's pump with a changed raster, that is palette conversion, upload and
// present, beside the floor of presenting a ready frame with SDL alone.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "host/sdl/backend_sdl.h"
#include "host/linux/display_request.h"
#include "platform/surface.h"

namespace {

// The backend presents at most once a frame time; waiting this long between
// iterations (untimed) means every timed pump presents at once.
constexpr uint32_t FrameGapMs = 18;
constexpr int Frames = 60;

double ProcessCpuSeconds() {
  timespec T;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// Times Body as manual time, with the process's CPU time (all threads: a GL
// driver may render in threads of its own) as a counter per frame.
template <typename Body>
void TimeFrames(benchmark::State& State, Body&& Frame) {
  double Cpu = 0;
  for (auto _ : State) {
    SDL_Delay(FrameGapMs);
    const double CpuStart = ProcessCpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    Frame();
    const auto End = std::chrono::steady_clock::now();
    Cpu += ProcessCpuSeconds() - CpuStart;
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
  }
  State.counters["cpu_us"] = benchmark::Counter(Cpu * 1e6 / double(State.iterations()));
}

// An event waiting, as while a window is dragged: the pump presents and the next
// pass is due at once, instead of the pump sleeping until the safety timeout.
void QueueHostEvent() {
  SDL_Event Event{};
  Event.type = SDL_USEREVENT;
  SDL_PushEvent(&Event);
}

// The pass's pump after the given number of raster rows changed colour.
void BM_PresentFrame(benchmark::State& State) {
  const int16_t Rows = int16_t(State.range(0));
  int16_t Colour = 1;
  int Missed = 0;
  TimeFrames(State, [&] {
    FillBox(0, 0, 639, int16_t(Rows - 1), Colour);
    Colour = Colour == 1 ? 14 : 1;
    const int Before = SdlPresents;
    QueueHostEvent();
    BackendPump();
    if (SdlPresents == Before) ++Missed;
  });
  if (Missed) State.SkipWithError("a pump did not present");
}
BENCHMARK(BM_PresentFrame)->Arg(480)->Arg(151)->Iterations(Frames)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// SDL alone, the least any present costs: a ready frame of the picture's size on the
// window, in the window's format, with one row uploaded anew, copied to the window
// and shown.
void BM_PresentFloor(benchmark::State& State) {
  SDL_Renderer* Renderer = SDL_GetRenderer(SdlWindow());
  int Width = 0, Height = 0;
  SDL_GetRendererOutputSize(Renderer, &Width, &Height);
  const SdlPictureBox Box = SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
  SDL_Texture* Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STREAMING, Box.Width, Box.Height);
  if (!Texture) {
    State.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<uint32_t> Frame(size_t(Box.Width) * size_t(Box.Height), 0xFFFFFF55u);
  SDL_UpdateTexture(Texture, nullptr, Frame.data(), Box.Width * sizeof(uint32_t));
  int Row = 0;
  TimeFrames(State, [&] {
    uint32_t* Line = &Frame[size_t(Row) * size_t(Box.Width)];
    Line[0] ^= 0x00FFFFFFu;
    const SDL_Rect Changed{0, Row, Box.Width, 1};
    SDL_UpdateTexture(Texture, &Changed, Line, Box.Width * sizeof(uint32_t));
    Row = (Row + 1) % Box.Height;
    const SDL_Rect Where{Box.X, Box.Y, Box.Width, Box.Height};
    SDL_RenderCopy(Renderer, Texture, nullptr, &Where);
    SDL_RenderPresent(Renderer);
  });
  SDL_DestroyTexture(Texture);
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
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(SDL_GetRenderer(SdlWindow()), &Info) == 0)
    benchmark::AddCustomContext("renderer", Info.name);
  int Width = 0, Height = 0;
  SDL_GetWindowSize(SdlWindow(), &Width, &Height);
  benchmark::AddCustomContext("window", std::to_string(Width) + "x" + std::to_string(Height));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Straight out: closing the display would hold the last picture for a person.
  SDL_Quit();
  return 0;
}
