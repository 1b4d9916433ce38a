// The SDL backend's picture: the raster through the palette with the console text
// and the pointer over it (SdlFrame), brought up to date where it changed and
// presented when something changed. What changed is found only inside the
// rectangles the primitives drew into, by comparing them with what is shown.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "host/console_font.h"
#include "host/desktop_state.h"
#include "host/linux/display_request.h"
#include "host/pointer_paint.h"
#include "host/sdl/backend_sdl_parts.h"
#include "host/shown_picture.h"

uint32_t SdlFrame[RasterHeight][RasterWidth];
int SdlPresents;

namespace SdlBackend {

bool PresentDue;
Clock::time_point LastPresent;

namespace {

// The parts of the raster found to differ from ShownRaster, not yet presented.
SurfaceDirtyRects Changed;

constexpr SurfaceRect WholeRaster{0, 0, RasterWidth - 1, RasterHeight - 1};

static_assert(std::endian::native == std::endian::little, "bytes counted from the low end");

// The bytes of Now and Was that differ among the N (1..8) from X: each one's bits
// set in its byte of the word.
inline uint64_t Differing(const uint8_t* Now, const uint8_t* Was, int X, int N) {
  uint64_t A = 0, B = 0;
  if (N == 8) {  // all but a row's last few: one load each
    std::memcpy(&A, Now + X, 8);
    std::memcpy(&B, Was + X, 8);
  } else {
    std::memcpy(&A, Now + X, size_t(N));
    std::memcpy(&B, Was + X, size_t(N));
  }
  return A ^ B;
}

// Calls Run(Start, End) for each run of row Y between X1 and X2 that differs from
// what is shown, left to right, compared eight pixels at a time: a run ends before
// eight pixels in a row that are as shown.
template <typename Found>
void ForEachChangedRun(int Y, int X1, int X2, Found&& Run) {
  const uint8_t* Now = SurfaceRaster[Y];
  const uint8_t* Was = ShownRaster[Y];
  int X = X1;
  while (X <= X2) {
    uint64_t D = Differing(Now, Was, X, std::min(8, X2 + 1 - X));
    if (!D) {
      X += 8;
      continue;
    }
    const int Start = X + std::countr_zero(D) / 8;
    int End;
    do {
      End = X + (63 - std::countl_zero(D)) / 8;
      X += 8;
      D = X <= X2 ? Differing(Now, Was, X, std::min(8, X2 + 1 - X)) : 0;
    } while (D);
    Run(Start, End);
  }
}

// Runs eight pixels apart at least: so many fit in a row.
constexpr int RowRunsMax = RasterWidth / 9 + 1;

// Takes the rectangles drawn into since the last look and keeps what in them
// differs from the picture shown. A run that the next row continues with the same
// ends (a side of a box, a band across) grows there as one rectangle, so that the
// list is given whole shapes rather than each row's runs.
void FindChanges() {
  const SurfaceDirtyRects Drawn = TakeSurfaceDirtyRects();
  SurfaceRect Open[RowRunsMax], Next[RowRunsMax];
  for (int I = 0; I < Drawn.Count; ++I) {
    const SurfaceRect& R = Drawn.Rects[I];
    int OpenCount = 0;
    for (int Y = R.Y1; Y <= R.Y2; ++Y) {
      int NextCount = 0, K = 0;
      ForEachChangedRun(Y, R.X1, R.X2, [&](int Start, int End) {
        while (K < OpenCount && Open[K].X1 < Start) AddDirtyRect(Changed, Open[K++]);
        if (K < OpenCount && Open[K].X1 == Start && Open[K].X2 == End) {
          Next[NextCount] = Open[K++];
          Next[NextCount++].Y2 = int16_t(Y);
        } else {
          Next[NextCount++] = {int16_t(Start), int16_t(Y), int16_t(End), int16_t(Y)};
        }
      });
      while (K < OpenCount) AddDirtyRect(Changed, Open[K++]);
      std::copy(Next, Next + NextCount, Open);
      OpenCount = NextCount;
    }
    for (int K = 0; K < OpenCount; ++K) AddDirtyRect(Changed, Open[K]);
  }
}

// Converts the parts of the raster through the palette into the frame, then puts the
// console overlay and the pointer over them.
void Compose(const SurfaceDirtyRects& Parts) {
  uint32_t Colours[16];
  PaletteWords(Colours, 16, 0);
  for (int I = 0; I < Parts.Count; ++I) {
    const SurfaceRect& P = Parts.Rects[I];
    for (int Y = P.Y1; Y <= P.Y2; ++Y)
      for (int X = P.X1; X <= P.X2; ++X) SdlFrame[Y][X] = Colours[SurfaceRaster[Y][X] & 15];
  }
  PaintConsoleOverlay(&SdlFrame[0][0], RasterWidth);
  if (MouseDriverVisible()) PaintPointer(&SdlFrame[0][0], RasterWidth, MouseDriverX, MouseDriverY);
}

// Something that covers the whole picture changed: the window's contents, the
// palette, or the console text.
bool WholePictureChanged() {
  return PresentDue || WholeFrameDue || PaletteOrOverlayChangedSinceShown();
}

}  // namespace

bool PictureChanged() {
  FindChanges();
  return WholePictureChanged() || Changed.Count > 0 || PointerChangedSinceShown();
}

void Present() {
  PreparePresenting();
  // The window may have changed size: its real size is asked again, whatever SDL
  // reported.
  if (PresentDue || WholeFrameDue) ForgetWindowSize();
  FindChanges();
  // Only the parts that changed are converted and presented, unless something that
  // covers the whole picture changed (the palette, the overlay, the window).
  SurfaceDirtyRects Parts = Changed;
  Changed.Count = 0;
  const bool WholeWindow = PresentDue || WholeFrameDue;
  if (WholePictureChanged() || !ConsoleOverlay.empty()) {
    Parts = SurfaceDirtyRects{1, {WholeRaster}};
  } else if (PointerChangedSinceShown()) {
    AddPointerBoxes(Parts);
  }
  Compose(Parts);
  for (int I = 0; I < Parts.Count; ++I) {
    const SurfaceRect& P = Parts.Rects[I];
    for (int Y = P.Y1; Y <= P.Y2; ++Y)
      std::memcpy(&ShownRaster[Y][P.X1], &SurfaceRaster[Y][P.X1], size_t(P.X2 - P.X1 + 1));
  }
  NoteShown();
  PresentDue = false;
  WholeFrameDue = false;
  LastPresent = Clock::now();
  ++SdlPresents;
  PresentParts(Parts, WholeWindow);
}

}  // namespace SdlBackend

SdlPictureBox SdlLetterbox(int Width, int Height, DisplayScaling Scaling) {
  const int Whole = std::min(Width / RasterWidth, Height / RasterHeight);
  int W, H;
  if (Scaling == DisplayScaling::Sharp && Whole >= 1) {
    W = RasterWidth * Whole;
    H = RasterHeight * Whole;
  } else {
    const double Scale = std::min(double(Width) / RasterWidth, double(Height) / RasterHeight);
    W = std::max(1, int(std::lround(RasterWidth * Scale)));
    H = std::max(1, int(std::lround(RasterHeight * Scale)));
  }
  return {(Width - W) / 2, (Height - H) / 2, W, H};
}
