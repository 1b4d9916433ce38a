// How long a change takes to reach the screen, read back from the X server:
//   save:    a content file with new text renamed over app2.twc, until window 2's
//            text shows in the new colour;
//   pointer: the pointer warped to a new place on the desktop, until the arrow
//            shows there;
//   font:    window 2's font renamed into fonts/ (app2.twc names it, in a new
//            colour, while it is not there and nothing is drawn), until the text
//            shows in that colour.
// Each sample starts from a desktop that has been idle a while, as a person's
// save or hand movement does, and alternates between two texts or places so that
// each is a real change. Run in the desktop's data folder:
//   tarn_latency_probe WINDOW [SAMPLES [IDLE_MS [PROBE...]]]
// WINDOW is the desktop's X window id; the probes are save and pointer unless
// named. Prints one line per probe, its name followed by each sample in
// milliseconds.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "devices/palette.h"
#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "probe_targets.h"

// Last: Xlib defines macros (None, Status) that Tarn's headers must not meet.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* Dpy;
Window Root;
int OriginX, OriginY, Factor;  // the raster's top left on the screen, and its scale
// A sample that does not reach the screen in this time is a failure, not a figure.
constexpr double GiveUpMs = 3000;

[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "tarn_latency_probe: %s\n", Why.c_str());
  std::exit(1);
}

double NowMs() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return double(T.tv_sec) * 1e3 + double(T.tv_nsec) * 1e-6;
}

void SleepMs(int Ms) { usleep(useconds_t(Ms) * 1000); }

// The screen's pixels of a box of raster pixels, as 0xRRGGBB, row by row: each
// raster pixel read at the top left of its block.
std::vector<uint32_t> ReadRaster(int X, int Y, int Width, int Height) {
  XImage* Image =
      XGetImage(Dpy, Root, OriginX + Factor * X, OriginY + Factor * Y, unsigned(Factor * Width),
                unsigned(Factor * Height), AllPlanes, ZPixmap);
  if (!Image) Fail("XGetImage failed");
  std::vector<uint32_t> Pixels(size_t(Width) * size_t(Height));
  for (int Row = 0; Row < Height; ++Row)
    for (int Col = 0; Col < Width; ++Col)
      Pixels[size_t(Row) * Width + Col] =
          uint32_t(XGetPixel(Image, Factor * Col, Factor * Row)) & 0xFFFFFFu;
  XDestroyImage(Image);
  return Pixels;
}

// Milliseconds from Change to the first read in which Shown holds.
double TimeToScreen(const std::function<void()>& Change, const std::function<bool()>& Shown) {
  const double Start = NowMs();
  Change();
  for (;;) {
    if (Shown()) return NowMs() - Start;
    if (NowMs() - Start > GiveUpMs) return -1;
  }
}

// ---- Saving a content file ----

// The colour of a palette entry on screen, from the data folder's palette.
uint32_t OnScreen(int Index) {
  return uint32_t(WidenComponent(SurfacePalette[Index][0])) << 16 |
         uint32_t(WidenComponent(SurfacePalette[Index][1])) << 8 |
         WidenComponent(SurfacePalette[Index][2]);
}

bool TextShowsIn(uint32_t Colour) {
  for (const uint32_t P : ReadRaster(TextBoxX, TextBoxY, TextBoxWidth, TextBoxHeight))
    if (P == Colour) return true;
  return false;
}

// A content file for window 2 with the same text in the given colour: drawn over
// the last one, every glyph pixel takes the new colour.
void Stage(const std::string& Path, int Colour, const std::string& Font = "fixed") {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << "Text\r\n\"Saved, and on screen\"\r\n4\r\n3\r\n" << Colour << "\r\n" << Font << "\r\n";
  if (!Out.flush()) Fail("cannot write " + Path);
}

void Rename(const std::string& From, const std::string& To) {
  if (std::rename(From.c_str(), To.c_str()) != 0) Fail("cannot rename " + From + " to " + To);
}

std::vector<double> ProbeSaves(int Samples, int IdleMs) {
  // Entries no part of the desktop shows at start-up.
  constexpr int Colours[2] = {13, 5};
  // Staged beside the data folder, on the same file system, where the desktop gets
  // no change notice of it.
  const std::string Staged = "../tarn-probe-app2.twc";
  std::vector<double> Ms;
  for (int I = -1; I < Samples; ++I) {  // sample -1 puts the probe's text up first
    const int Colour = Colours[(I + 2) % 2];
    Stage(Staged, Colour);
    SleepMs(IdleMs);
    const uint32_t Want = OnScreen(Colour);
    const double T =
        TimeToScreen([&] { Rename(Staged, "app2.twc"); }, [&] { return TextShowsIn(Want); });
    if (T < 0) Fail("the saved text did not show within 3 s");
    if (I >= 0) Ms.push_back(T);
  }
  return Ms;
}

// ---- Saving a font ----

std::vector<double> ProbeFontSaves(int Samples, int IdleMs) {
  constexpr int Colours[2] = {13, 5};
  // A copy of the fixed font, moved between beside the data folder and fonts/.
  const std::string Staged = "../tarn-probe-font.fnt", Saved = "fonts/probe.fnt";
  {
    std::ifstream In("fonts/fixed.fnt", std::ios::binary);
    std::ofstream Out(Staged, std::ios::binary | std::ios::trunc);
    if (!(Out << In.rdbuf()) || !Out.flush()) Fail("cannot copy fonts/fixed.fnt");
  }
  std::vector<double> Ms;
  for (int I = -1; I < Samples; ++I) {
    const int Colour = Colours[(I + 2) % 2];
    if (I >= 0) Rename(Saved, Staged);
    // Window 2 names the font, which is not there: nothing is drawn, and the text
    // of the last sample stays in its colour.
    Stage("../tarn-probe-app2.twc", Colour, "probe");
    Rename("../tarn-probe-app2.twc", "app2.twc");
    SleepMs(IdleMs);
    const uint32_t Want = OnScreen(Colour);
    if (I >= 0 && TextShowsIn(Want)) Fail("the text shows in its colour before its font is there");
    const double T =
        TimeToScreen([&] { Rename(Staged, Saved); }, [&] { return TextShowsIn(Want); });
    if (T < 0) Fail("the saved font did not show within 3 s");
    if (I >= 0) Ms.push_back(T);
  }
  // Window 2 as the other probes leave it.
  Stage("../tarn-probe-app2.twc", Colours[(Samples + 1) % 2]);
  Rename("../tarn-probe-app2.twc", "app2.twc");
  return Ms;
}

// ---- Moving the pointer ----

bool ArrowShowsAt(int X, int Y) {
  const std::vector<uint32_t> P = ReadRaster(X, Y, PointerWidth, PointerHeight);
  for (int Row = 0; Row < PointerHeight; ++Row)
    for (int Col = 0; Col < PointerWidth; ++Col) {
      const char C = PointerShape[Row][Col];
      const uint32_t Got = P[size_t(Row) * PointerWidth + Col];
      if ((C == 'X' && Got != ArrowOutline) || (C == 'O' && Got != ArrowInside)) return false;
    }
  return true;
}

// The host pointer to the middle of a raster pixel, which reads back as that pixel.
void WarpTo(int X, int Y) {
  XWarpPointer(Dpy, None, Root, 0, 0, 0, 0, OriginX + Factor * X + Factor / 2,
               OriginY + Factor * Y + Factor / 2);
  XFlush(Dpy);
}

std::vector<double> ProbePointer(int Samples, int IdleMs) {
  // Two places on the desktop, clear of both windows, the task band and each other.
  constexpr int Places[2][2] = {{470, 80}, {560, 320}};
  std::vector<double> Ms;
  for (int I = -1; I < Samples; ++I) {
    const int* Place = Places[(I + 2) % 2];
    SleepMs(IdleMs);
    const double T = TimeToScreen([&] { WarpTo(Place[0], Place[1]); },
                                  [&] { return ArrowShowsAt(Place[0], Place[1]); });
    if (T < 0) Fail("the arrow did not show at its new place within 3 s");
    if (I >= 0) Ms.push_back(T);
  }
  return Ms;
}

void Print(const char* Name, const std::vector<double>& Ms) {
  std::printf("%s", Name);
  for (const double T : Ms) std::printf(" %.3f", T);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: tarn_latency_probe WINDOW [SAMPLES [IDLE_MS [PROBE...]]]");
  const Window Target = Window(std::strtoul(argv[1], nullptr, 0));
  const int Samples = argc > 2 ? std::atoi(argv[2]) : 12;
  const int IdleMs = argc > 3 ? std::atoi(argv[3]) : 200;

  try {
    LoadPalette();
    CloseAllFiles();
  } catch (const HeadlessStop&) {
    Fail("cannot read defpal.tcr: " + HeadlessConsoleText);
  }

  Dpy = XOpenDisplay(nullptr);
  if (!Dpy) Fail("cannot open the display");
  Root = DefaultRootWindow(Dpy);
  XWindowAttributes A;
  if (!XGetWindowAttributes(Dpy, Target, &A)) Fail("no window " + std::string(argv[1]));
  Window Child;
  XTranslateCoordinates(Dpy, Target, Root, 0, 0, &OriginX, &OriginY, &Child);
  // The desktop fills its window with a whole number of pixels per raster pixel.
  Factor = A.width / RasterWidth;
  if (Factor < 1 || A.width != Factor * RasterWidth || A.height != Factor * RasterHeight)
    Fail("the window is " + std::to_string(A.width) + "x" + std::to_string(A.height) +
         ", not a whole multiple of the raster");
  if (A.depth != 24) Fail("the screen is not 24-bit");

  // The pointer rests on the desktop, away from the text, while the saves are timed.
  WarpTo(600, 420);
  SleepMs(300);
  std::vector<std::string> Probes(argv + std::min(argc, 4), argv + argc);
  if (Probes.empty()) Probes = {"save", "pointer"};
  for (const std::string& Probe : Probes) {
    if (Probe == "save") Print("save", ProbeSaves(Samples, IdleMs));
    else if (Probe == "pointer") Print("pointer", ProbePointer(Samples, IdleMs));
    else if (Probe == "font") Print("font", ProbeFontSaves(Samples, IdleMs));
    else Fail("no probe " + Probe);
  }
  XCloseDisplay(Dpy);
  return 0;
}
