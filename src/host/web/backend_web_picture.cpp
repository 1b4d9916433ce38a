// The web backend's picture: the raster through the palette, the console text and
// the pointer over it, in the canvas's own pixel order (red, green, blue, alpha
// bytes), and putting on the canvas only the rectangle that changed. A pass that
// changes nothing touches no canvas.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "host/console_font.h"
#include "host/desktop_state.h"
#include "host/pointer_paint.h"
#include "host/shown_picture.h"
#include "host/web/web_parts.h"

namespace WebBackend {

namespace {

// The picture as the canvas holds it; the page's ImageData lies over it.
uint32_t Frame[RasterHeight][RasterWidth];

bool WholeFrameDue = true;
bool FrameAsked;

EM_JS(void, PutOnCanvas, (const uint32_t* Pixels, int Left, int Top, int Columns, int Rows), {
  if (Module.tarnPresent) Module.tarnPresent(Pixels, Left, Top, Columns, Rows);
});

// True when the two rows differ; eight bytes at a time, as the browser's wasm
// engine would otherwise compare them one by one.
bool RowDiffers(const uint8_t* A, const uint8_t* B) {
  for (int X = 0; X < RasterWidth; X += 8) {
    uint64_t P, Q;
    std::memcpy(&P, A + X, 8);
    std::memcpy(&Q, B + X, 8);
    if (P != Q) return true;
  }
  return false;
}

// The rows the primitives have drawn into since they were last compared (none when
// DrawnTop > DrawnBottom); at first, all of them.
int DrawnTop = 0, DrawnBottom = RasterHeight - 1;

// The rows that differ from the picture shown: Top..Bottom, none when Top > Bottom.
// Only rows drawn into can; those of them that hold what is shown are let go.
void ChangedRows(int& Top, int& Bottom) {
  const SurfaceDirtyRects Drawn = TakeSurfaceDirtyRects();
  for (int I = 0; I < Drawn.Count; ++I) {
    DrawnTop = std::min(DrawnTop, std::clamp<int>(Drawn.Rects[I].Y1, 0, RasterHeight - 1));
    DrawnBottom = std::max(DrawnBottom, std::clamp<int>(Drawn.Rects[I].Y2, 0, RasterHeight - 1));
  }
  Top = DrawnTop;
  Bottom = DrawnBottom;
  while (Top <= Bottom && !RowDiffers(ShownRaster[Top], SurfaceRaster[Top])) ++Top;
  while (Bottom >= Top && !RowDiffers(ShownRaster[Bottom], SurfaceRaster[Bottom])) --Bottom;
  DrawnTop = Top <= Bottom ? Top : RasterHeight;
  DrawnBottom = Top <= Bottom ? Bottom : -1;
}

// The columns where rows Top..Bottom differ from the picture shown, Left..Right in
// steps of eight; none (Left > Right) when they are all the same. A window's outline
// dragged across the desktop changes a few columns of many rows: the browser then
// copies and composites the box they span, not whole rows.
void ChangedColumns(int Top, int Bottom, int& Left, int& Right) {
  Left = RasterWidth;
  Right = -1;
  for (int Y = Top; Y <= Bottom; ++Y) {
    const uint8_t* A = ShownRaster[Y];
    const uint8_t* B = SurfaceRaster[Y];
    for (int X = 0; X < std::min<int>(Left, RasterWidth); X += 8) {
      uint64_t P, Q;
      std::memcpy(&P, A + X, 8);
      std::memcpy(&Q, B + X, 8);
      if (P != Q) {
        Left = X;
        break;
      }
    }
    for (int X = RasterWidth - 8; X > Right; X -= 8) {
      uint64_t P, Q;
      std::memcpy(&P, A + X, 8);
      std::memcpy(&Q, B + X, 8);
      if (P != Q) {
        Right = X + 7;
        break;
      }
    }
  }
}

// Something that covers the whole picture changed: the palette or the console text.
bool WholePictureChanged() { return WholeFrameDue || PaletteOrOverlayChangedSinceShown(); }

EM_BOOL PresentNow(double, void*) {
  FrameAsked = false;
  if (DisplayOpen && PictureChanged()) Present();
  return EM_FALSE;  // one frame, no loop
}

}  // namespace

bool PictureChanged() {
  if (WholePictureChanged() || PointerChangedSinceShown()) return true;
  int Top, Bottom;
  ChangedRows(Top, Bottom);
  return Top <= Bottom;
}

void Present() {
  int Top, Bottom, Left, Right;
  ChangedRows(Top, Bottom);
  ChangedColumns(Top, Bottom, Left, Right);
  if (WholePictureChanged() || !ConsoleOverlay.empty()) {
    Left = Top = 0;
    Right = RasterWidth - 1;
    Bottom = RasterHeight - 1;
  } else if (PointerChangedSinceShown()) {
    // Where the arrow was and where it is now, to be put back and drawn.
    SurfaceDirtyRects Boxes;
    AddPointerBoxes(Boxes);
    for (int I = 0; I < Boxes.Count; ++I) {
      Top = std::min<int>(Top, Boxes.Rects[I].Y1);
      Bottom = std::max<int>(Bottom, Boxes.Rects[I].Y2);
      Left = std::min<int>(Left, Boxes.Rects[I].X1);
      Right = std::max<int>(Right, Boxes.Rects[I].X2);
    }
  }
  if (Top <= Bottom && Left <= Right) {
    // Little-endian words of red, green, blue and alpha bytes: ImageData's order.
    // The frame outside the box already holds what is shown.
    uint32_t Colours[16];
    PaletteWords(Colours, 0, 16);
    for (int Y = Top; Y <= Bottom; ++Y)
      for (int X = Left; X <= Right; ++X) Frame[Y][X] = Colours[SurfaceRaster[Y][X] & 15];
    // The console font's grey on black reads the same in either byte order.
    PaintConsoleOverlay(&Frame[0][0], RasterWidth);
    if (MouseDriverVisible()) PaintPointer(&Frame[0][0], RasterWidth, MouseDriverX, MouseDriverY);
    std::memcpy(ShownRaster[Top], SurfaceRaster[Top], size_t(Bottom - Top + 1) * RasterWidth);
    PutOnCanvas(&Frame[0][0], Left, Top, Right - Left + 1, Bottom - Top + 1);
  }
  NoteShown();
  WholeFrameDue = false;
}

void PresentAtNextFrame() {
  if (FrameAsked) return;
  FrameAsked = true;
  emscripten_request_animation_frame(PresentNow, nullptr);
}

void ForgetPresented() { WholeFrameDue = true; }

}  // namespace WebBackend
