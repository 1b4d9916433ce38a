// The SDL backend's picture: the raster through the palette, the console text and
// the pointer over it, each raster pixel a block of window pixels at the window's
// whole factor, and presenting it when something changed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/sdl/backend_sdl_parts.h"
#include "platform/console.h"
#include "host/console_font.h"
#include "host/linux/display_request.h"
#include "platform/mouse_driver.h"
#include "platform/pointer_shape.h"
#include "host/pointer_paint.h"

uint32_t SdlFrame[RasterHeight][RasterWidth];
int SdlPresents;

namespace SdlBackend {

SDL_Renderer* Renderer;
SDL_Texture* Texture;
bool PresentDue;
bool WholeFrameDue;
Clock::time_point LastPresent;

namespace {

int TextureFactor = 1;  // the texture holds the raster this many times over

// What was last presented, to tell whether anything changed since.
uint8_t ShownRaster[RasterHeight][RasterWidth];
uint8_t ShownPalette[16][3];
bool ShownPointer;
int16_t ShownPointerX, ShownPointerY;
std::string ShownOverlay;

// A band of raster rows, Top..Bottom, empty when Top > Bottom.
struct RowBand {
  int Top = RasterHeight, Bottom = -1;
  bool Empty() const { return Top > Bottom; }
  void Add(int From, int To) {
    From = std::max(From, 0);
    To = std::min(To, RasterHeight - 1);
    if (From > To) return;
    Top = std::min(Top, From);
    Bottom = std::max(Bottom, To);
  }
};

// The rows that differ from the picture shown. Only rows drawn into since the last
// look can; those of them that hold what is shown are let go here.
RowBand ChangedRows() {
  int Top = SurfaceDirtyTop, Bottom = SurfaceDirtyBottom;
  while (Top <= Bottom && std::memcmp(ShownRaster[Top], SurfaceRaster[Top], RasterWidth) == 0) ++Top;
  while (Bottom >= Top && std::memcmp(ShownRaster[Bottom], SurfaceRaster[Bottom], RasterWidth) == 0)
    --Bottom;
  RowBand Band;
  Band.Add(Top, Bottom);
  SurfaceDirtyTop = int16_t(Band.Top);
  SurfaceDirtyBottom = int16_t(Band.Bottom);
  return Band;
}

// Converts the band's rows of the raster through the palette, then puts the console
// overlay and the pointer over them.
void Compose(const RowBand& Band) {
  uint32_t Colours[16];
  for (int I = 0; I < 16; ++I)
    Colours[I] = 0xFF000000u | uint32_t(WidenComponent(SurfacePalette[I][0])) << 16 |
                 uint32_t(WidenComponent(SurfacePalette[I][1])) << 8 |
                 WidenComponent(SurfacePalette[I][2]);
  for (int Y = Band.Top; Y <= Band.Bottom; ++Y)
    for (int X = 0; X < RasterWidth; ++X) SdlFrame[Y][X] = Colours[SurfaceRaster[Y][X] & 15];
  PaintConsoleOverlay(&SdlFrame[0][0], RasterWidth);
  if (MouseDriverVisible()) PaintPointer(&SdlFrame[0][0], RasterWidth, MouseDriverX, MouseDriverY);
}

bool PointerChanged() {
  if (ShownPointer != MouseDriverVisible()) return true;
  return ShownPointer && (ShownPointerX != MouseDriverX || ShownPointerY != MouseDriverY);
}

// Something that covers the whole picture changed: the window's contents or the
// texture, the palette, or the console text.
bool WholePictureChanged() {
  return PresentDue || WholeFrameDue || ShownOverlay != ConsoleOverlay ||
         std::memcmp(ShownPalette, SurfacePalette, sizeof ShownPalette) != 0;
}

// Puts the band's rows of the frame into the texture, each pixel as a block of
// TextureFactor x TextureFactor.
void UploadRows(const RowBand& Band) {
  const int F = TextureFactor, Rows = Band.Bottom - Band.Top + 1;
  if (F == 1) {
    const SDL_Rect Where{0, Band.Top, RasterWidth, Rows};
    SDL_UpdateTexture(Texture, &Where, SdlFrame[Band.Top], RasterWidth * sizeof(uint32_t));
    return;
  }
  const SDL_Rect Where{0, Band.Top * F, RasterWidth * F, Rows * F};
  void* Pixels;
  int Pitch;
  if (SDL_LockTexture(Texture, &Where, &Pixels, &Pitch) != 0) return;
  const size_t RowBytes = size_t(RasterWidth) * F * sizeof(uint32_t);
  for (int Y = Band.Top; Y <= Band.Bottom; ++Y) {
    uint8_t* First = static_cast<uint8_t*>(Pixels) + size_t(Y - Band.Top) * F * Pitch;
    uint32_t* Out = reinterpret_cast<uint32_t*>(First);
    if (F == 2) {  // the usual window: pairs, which the compiler writes many at a time
      for (int X = 0; X < RasterWidth; ++X) {
        Out[2 * X] = SdlFrame[Y][X];
        Out[2 * X + 1] = SdlFrame[Y][X];
      }
    } else {
      for (int X = 0; X < RasterWidth; ++X, Out += F) std::fill_n(Out, F, SdlFrame[Y][X]);
    }
    for (int R = 1; R < F; ++R) std::memcpy(First + size_t(R) * Pitch, First, RowBytes);
  }
  SDL_UnlockTexture(Texture);
}

// The whole number of times the picture's box is the raster, when the renderer is
// SDL's software one and the box is exactly that; 1 otherwise. The software renderer
// scales slowly, so the backend writes each pixel as a block itself and the renderer
// only copies; a GPU scales for nothing.
int CpuScaleFactor() {
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(Renderer, &Info) != 0 || !(Info.flags & SDL_RENDERER_SOFTWARE)) return 1;
  int Width = 0, Height = 0;
  SDL_GetRendererOutputSize(Renderer, &Width, &Height);
  const SdlPictureBox Box = SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
  const int Factor = Box.Width / RasterWidth;
  const bool Exact = Factor >= 1 && Factor <= 8 && Box.Width == Factor * RasterWidth &&
                     Box.Height == Factor * RasterHeight;
  return Exact ? Factor : 1;
}

void CreateTexture(int Factor) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The frame's ARGB8888 words uploaded as XRGB8888, the format of an ordinary 24-bit
  // window: the same bytes, but putting them on the window then needs no conversion.
  Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              RasterWidth * Factor, RasterHeight * Factor);
  if (!Texture && Factor > 1) return CreateTexture(1);
  if (!Texture) return;
  SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
  TextureFactor = Factor;
  WholeFrameDue = true;
}

}  // namespace

bool PictureChanged() {
  return WholePictureChanged() || !ChangedRows().Empty() || PointerChanged();
}

void Present() {
  const int Factor = CpuScaleFactor();
  if (Texture && Factor != TextureFactor) {
    SDL_DestroyTexture(Texture);
    Texture = nullptr;
  }
  if (!Texture) CreateTexture(Factor);
  // Only the rows that changed are converted and uploaded, unless something that
  // covers the whole picture changed (the palette, the overlay, a new texture).
  RowBand Band = ChangedRows();
  if (WholePictureChanged() || !ConsoleOverlay.empty()) {
    Band = RowBand{0, RasterHeight - 1};
  } else if (PointerChanged()) {
    if (ShownPointer) Band.Add(ShownPointerY, ShownPointerY + PointerHeight - 1);
    if (MouseDriverVisible()) Band.Add(MouseDriverY, MouseDriverY + PointerHeight - 1);
  }
  Compose(Band);
  if (!Band.Empty())
    std::memcpy(ShownRaster[Band.Top], SurfaceRaster[Band.Top],
                size_t(Band.Bottom - Band.Top + 1) * RasterWidth);
  SurfaceDirtyTop = RasterHeight;  // every row now holds what is shown
  SurfaceDirtyBottom = -1;
  std::memcpy(ShownPalette, SurfacePalette, sizeof ShownPalette);
  ShownPointer = MouseDriverVisible();
  ShownPointerX = MouseDriverX;
  ShownPointerY = MouseDriverY;
  ShownOverlay = ConsoleOverlay;
  PresentDue = false;
  LastPresent = Clock::now();
  ++SdlPresents;
  WholeFrameDue = false;
  if (!Texture) return;
  if (!Band.Empty()) UploadRows(Band);
  int Width = 0, Height = 0;
  SDL_GetRendererOutputSize(Renderer, &Width, &Height);
  const SdlPictureBox Box = SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
  // Black bars where the picture does not reach, drawn anew with every picture (a
  // GL back buffer holds nothing of the last one).
  const SDL_Rect Bars[4] = {{0, 0, Width, Box.Y},
                            {0, Box.Y + Box.Height, Width, Height - Box.Y - Box.Height},
                            {0, Box.Y, Box.X, Box.Height},
                            {Box.X + Box.Width, Box.Y, Width - Box.X - Box.Width, Box.Height}};
  SDL_Rect Drawn[4];
  int Count = 0;
  for (const SDL_Rect& Bar : Bars)
    if (Bar.w > 0 && Bar.h > 0) Drawn[Count++] = Bar;
  if (Count) {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(Renderer, Drawn, Count);
  }
  const SDL_Rect Where{Box.X, Box.Y, Box.Width, Box.Height};
  SDL_RenderCopy(Renderer, Texture, nullptr, &Where);
  SDL_RenderPresent(Renderer);
}

// Where the picture stands in the window, in the window coordinates the host
// pointer uses: the same letterbox the renderer draws into.
SdlPictureBox WindowBox() {
  int Width = 0, Height = 0;
  SDL_GetWindowSize(Window, &Width, &Height);
  return SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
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

