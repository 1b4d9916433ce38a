// The SDL backend's presenting: the parts of SdlFrame that changed put on the
// window. With no GPU they are scaled straight into the window's own surface (shared
// memory under X) and only those rectangles are handed to the display; with a
// renderer, only they are uploaded into a texture of the raster's size, which the
// renderer then scales onto the window and shows whole.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/linux/display_request.h"
#include "host/sdl/backend_sdl_parts.h"

int64_t SdlPresentedBytes;

namespace SdlBackend {

SDL_Renderer* Renderer;
SDL_Texture* Texture;
bool WholeFrameDue;

namespace {

// Presenting through the window's own surface, last seen as WindowSurface.
bool OnSurface;
SDL_Surface* WindowSurface;
void* SurfacePixels;
int SurfaceWidth, SurfaceHeight;

// True when the machine has a device a GPU driver draws with: a DRM render node or
// NVIDIA's control device. Without one, GL is drawn by the CPU, and loading it only to
// learn that costs some 70 MB.
bool GpuPresent() {
  std::error_code Ignored;
  for (const auto& Entry : std::filesystem::directory_iterator("/dev/dri", Ignored))
    if (Entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidiactl", Ignored);
}

// True when the renderer is OpenGL drawn by the CPU (Mesa's llvmpipe on a headless X
// server or in a virtual machine): its threads cost several times the CPU and memory
// of drawing the picture into the window's own surface.
bool CpuDrawnGl(SDL_Renderer* R) {
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(R, &Info) != 0 || std::strncmp(Info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto Get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned GlRenderer = 0x1F01;
  const char* Name = Get ? reinterpret_cast<const char*>(Get(GlRenderer)) : nullptr;
  if (!Name) return false;
  for (const char* Cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(Name, Cpu)) return true;
  return false;
}

// The window's own surface holds the frame's words as they are: 32 bits, red, green
// and blue in the low three bytes (the format of an ordinary 24-bit X window).
bool SurfaceTakesFrame(const SDL_Surface* S) {
  return S && (S->format->format == SDL_PIXELFORMAT_RGB888 ||
               S->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// The way to the window: candidates in order, the first one that SDL makes.
//  1. A renderer asked for by name (SDL_RENDER_DRIVER), as SDL picks it; "software"
//     asks for the window's own surface, which SDL's software renderer draws on.
//  2. With a GPU, SDL's first choice, unless it is GL drawn by the CPU after all.
//  3. The window's own surface, in the frame's format. A video driver with no
//     framebuffer of its own has none: Wayland, in SDL 2.
//  4. SDL's software renderer, on a surface in another format.
//  5. Whatever SDL can make: there, GL drawn by the CPU. SDL could give the window a
//     surface drawn through a GL texture too, but that costs GL's work and a copy
//     on top.
bool ChoosePresenting() {
  const char* Asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool AskedSurface = Asked && SDL_strcasecmp(Asked, "software") == 0;
  if (Asked && !AskedSurface) return (Renderer = SDL_CreateRenderer(Window, -1, 0)) != nullptr;
  if (!Asked && GpuPresent()) {
    if (SDL_Renderer* R = SDL_CreateRenderer(Window, -1, 0)) {
      if (!CpuDrawnGl(R)) return (Renderer = R) != nullptr;
      SDL_DestroyRenderer(R);
    }
  }
  if (SDL_Surface* S = SDL_GetWindowSurface(Window)) {
    if (SurfaceTakesFrame(S)) return OnSurface = true;
    if ((Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE))) return true;
  }
  return (Renderer = SDL_CreateRenderer(Window, -1, 0)) != nullptr;
}

// Nearest-neighbour scaling of the frame into the picture's box, pixel for pixel as
// SDL's own scaler does it: the centre of each box pixel, in 16.16 fixed point, onto
// the frame. A whole factor makes every raster pixel the same block.
struct BoxScaling {
  SdlPictureBox Box{0, 0, 0, 0};
  std::vector<uint16_t> SourceColumn, SourceRow;  // the frame's column (row) each shows
  // The first box column (row) that shows frame column (row) I or one after it.
  int FirstColumn[RasterWidth + 1], FirstRow[RasterHeight + 1];
};
BoxScaling Scaling;

void MapAxis(int Source, int Size, std::vector<uint16_t>& Shows, int* First) {
  Shows.resize(size_t(Size));
  const uint32_t Step = (uint32_t(Source) << 16) / uint32_t(Size);
  uint32_t Place = Step / 2;
  for (int I = 0; I < Size; ++I, Place += Step) Shows[size_t(I)] = uint16_t(Place >> 16);
  int I = 0;
  for (int S = 0; S <= Source; ++S) {
    while (I < Size && Shows[size_t(I)] < S) ++I;
    First[S] = I;
  }
}

void ScaleFor(const SdlPictureBox& Box) {
  if (Box.X == Scaling.Box.X && Box.Y == Scaling.Box.Y && Box.Width == Scaling.Box.Width &&
      Box.Height == Scaling.Box.Height)
    return;
  Scaling.Box = Box;
  MapAxis(RasterWidth, Box.Width, Scaling.SourceColumn, Scaling.FirstColumn);
  MapAxis(RasterHeight, Box.Height, Scaling.SourceRow, Scaling.FirstRow);
}

// At a whole factor each pixel of the part is written as its block: a row of the
// frame widened once, then copied for the block's other rows.
void ScaleWhole(SDL_Surface* S, const SurfaceRect& Part, int F) {
  uint8_t* const Pixels = static_cast<uint8_t*>(S->pixels);
  const int Width = Part.X2 - Part.X1 + 1;
  for (int Y = Part.Y1; Y <= Part.Y2; ++Y) {
    uint8_t* First = Pixels + size_t(Scaling.Box.Y + Y * F) * S->pitch +
                     size_t(Scaling.Box.X + Part.X1 * F) * sizeof(uint32_t);
    uint32_t* Out = reinterpret_cast<uint32_t*>(First);
    const uint32_t* In = &SdlFrame[Y][Part.X1];
    if (F == 1) {
      std::memcpy(Out, In, size_t(Width) * sizeof(uint32_t));
    } else if (F == 2) {  // the usual window: pairs, which the compiler writes many at a time
      for (int X = 0; X < Width; ++X) Out[2 * X] = Out[2 * X + 1] = In[X];
    } else {
      for (int X = 0; X < Width; ++X, Out += F) std::fill_n(Out, F, In[X]);
    }
    for (int R = 1; R < F; ++R)
      std::memcpy(First + size_t(R) * S->pitch, First, size_t(Width) * F * sizeof(uint32_t));
  }
}

// Scales the part of the frame into the surface; gives the window pixels it covers.
SDL_Rect ScalePart(SDL_Surface* S, const SurfaceRect& Part) {
  const BoxScaling& B = Scaling;
  const int Left = B.FirstColumn[Part.X1], Right = B.FirstColumn[Part.X2 + 1];
  const int Top = B.FirstRow[Part.Y1], Bottom = B.FirstRow[Part.Y2 + 1];
  const int F = B.Box.Width / RasterWidth;
  if (B.Box.Width == F * RasterWidth && B.Box.Height == F * RasterHeight) {
    ScaleWhole(S, Part, F);
    return {B.Box.X + Left, B.Box.Y + Top, Right - Left, Bottom - Top};
  }
  uint8_t* const Pixels = static_cast<uint8_t*>(S->pixels);
  const uint32_t* Above = nullptr;
  for (int R = Top; R < Bottom; ++R) {
    uint32_t* Out = reinterpret_cast<uint32_t*>(Pixels + size_t(B.Box.Y + R) * S->pitch) + B.Box.X;
    // Rows that show the same frame row are copies of the first of them.
    if (Above && B.SourceRow[size_t(R)] == B.SourceRow[size_t(R - 1)]) {
      std::memcpy(Out + Left, Above + Left, size_t(Right - Left) * sizeof(uint32_t));
    } else {
      const uint32_t* In = SdlFrame[B.SourceRow[size_t(R)]];
      const uint16_t* Shows = B.SourceColumn.data();
      for (int C = Left; C < Right; ++C) Out[C] = In[Shows[C]];
    }
    Above = Out;
  }
  return {B.Box.X + Left, B.Box.Y + Top, Right - Left, Bottom - Top};
}

// Of the Width x Height pixels SDL draws into, the part the window really has:
// where SDL counts the window larger than it is, the rest would never show.
void ClipToWindow(int& Width, int& Height) {
  int RealWidth = 0, RealHeight = 0;
  WindowPixels(RealWidth, RealHeight);
  if (RealWidth > 0 && RealWidth < Width) Width = RealWidth;
  if (RealHeight > 0 && RealHeight < Height) Height = RealHeight;
}

// Black bars where the picture does not reach.
int Bars(int Width, int Height, const SdlPictureBox& Box, SDL_Rect (&Out)[4]) {
  const SDL_Rect All[4] = {{0, 0, Width, Box.Y},
                           {0, Box.Y + Box.Height, Width, Height - Box.Y - Box.Height},
                           {0, Box.Y, Box.X, Box.Height},
                           {Box.X + Box.Width, Box.Y, Width - Box.X - Box.Width, Box.Height}};
  int Count = 0;
  for (const SDL_Rect& Bar : All)
    if (Bar.w > 0 && Bar.h > 0) Out[Count++] = Bar;
  return Count;
}

void PresentOnSurface(const SurfaceDirtyRects& Parts, bool WholeWindow) {
  SDL_Surface* S = WindowSurface;
  if (!S) return;
  int Width = S->w, Height = S->h;
  ClipToWindow(Width, Height);
  const SdlPictureBox Box = SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
  ScaleFor(Box);
  SDL_Rect Shown[SurfaceDirtyMax];
  int Count = 0;
  for (int I = 0; I < Parts.Count; ++I) {
    const SDL_Rect Where = ScalePart(S, Parts.Rects[I]);
    if (Where.w > 0 && Where.h > 0) Shown[Count++] = Where;
  }
  if (WholeWindow) {
    SDL_Rect Drawn[4];
    const int BarCount = Bars(Width, Height, Box, Drawn);
    if (BarCount) SDL_FillRects(S, Drawn, BarCount, SDL_MapRGB(S->format, 0, 0, 0));
    Shown[0] = {0, 0, Width, Height};
    Count = 1;
  }
  if (!Count) return;
  for (int I = 0; I < Count; ++I) SdlPresentedBytes += int64_t(Shown[I].w) * Shown[I].h * 4;
  SDL_UpdateWindowSurfaceRects(Window, Shown, Count);
}

void PresentThroughRenderer(const SurfaceDirtyRects& Parts) {
  if (!Texture) return;
  for (int I = 0; I < Parts.Count; ++I) {
    const SurfaceRect& P = Parts.Rects[I];
    const SDL_Rect Where{P.X1, P.Y1, P.X2 - P.X1 + 1, P.Y2 - P.Y1 + 1};
    SDL_UpdateTexture(Texture, &Where, &SdlFrame[P.Y1][P.X1], RasterWidth * sizeof(uint32_t));
    SdlPresentedBytes += int64_t(Where.w) * Where.h * 4;
  }
  int Width = 0, Height = 0;
  SDL_GetRendererOutputSize(Renderer, &Width, &Height);
  ClipToWindow(Width, Height);
  const SdlPictureBox Box = SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
  // The bars are drawn anew with every picture: a GL back buffer holds nothing of the
  // last one.
  SDL_Rect Drawn[4];
  if (const int Count = Bars(Width, Height, Box, Drawn)) {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(Renderer, Drawn, Count);
  }
  const SDL_Rect Where{Box.X, Box.Y, Box.Width, Box.Height};
  SDL_RenderCopy(Renderer, Texture, nullptr, &Where);
  SDL_RenderPresent(Renderer);
}

}  // namespace

bool OpenPresenting() {
  OnSurface = false;
  WindowSurface = nullptr;
  Renderer = nullptr;
  Texture = nullptr;
  Scaling.Box = {0, 0, 0, 0};
  return ChoosePresenting();
}

void ClosePresenting() {
  if (Texture) SDL_DestroyTexture(Texture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  Texture = nullptr;
  Renderer = nullptr;
  WindowSurface = nullptr;  // goes with the window
  OnSurface = false;
}

void PreparePresenting() {
  if (OnSurface) {
    // A window that changed size has a new surface, holding nothing yet.
    SDL_Surface* S = SDL_GetWindowSurface(Window);
    if (!S || S != WindowSurface || S->pixels != SurfacePixels || S->w != SurfaceWidth ||
        S->h != SurfaceHeight)
      WholeFrameDue = true;
    WindowSurface = SurfaceTakesFrame(S) ? S : nullptr;
    SurfacePixels = S ? S->pixels : nullptr;
    SurfaceWidth = S ? S->w : 0;
    SurfaceHeight = S ? S->h : 0;
    return;
  }
  if (Texture) return;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The frame's ARGB8888 words uploaded as XRGB8888, the format of an ordinary 24-bit
  // window: the same bytes, but putting them on the window then needs no conversion.
  Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              RasterWidth, RasterHeight);
  if (!Texture) return;
  SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
  WholeFrameDue = true;
}

void PresentParts(const SurfaceDirtyRects& Parts, bool WholeWindow) {
  if (OnSurface) PresentOnSurface(Parts, WholeWindow);
  else PresentThroughRenderer(Parts);
}

PictureLayout WindowLayout() {
  int Width = 0, Height = 0, PixelWidth = 0, PixelHeight = 0;
  SDL_GetWindowSize(Window, &Width, &Height);
  if (Renderer) SDL_GetRendererOutputSize(Renderer, &PixelWidth, &PixelHeight);
  else SDL_GetWindowSizeInPixels(Window, &PixelWidth, &PixelHeight);
  // The picture stands where presenting put it, in the part of SDL's size the
  // window really has; SDL's own sizes still give the pixels to a unit.
  int DrawnWidth = PixelWidth, DrawnHeight = PixelHeight;
  ClipToWindow(DrawnWidth, DrawnHeight);
  return {SdlLetterbox(DrawnWidth, DrawnHeight, RequestedDisplay.Scaling),
          Width > 0 && PixelWidth > 0 ? double(PixelWidth) / Width : 1.0,
          Height > 0 && PixelHeight > 0 ? double(PixelHeight) / Height : 1.0};
}

}  // namespace SdlBackend

const char* SdlPresentPath() {
  using namespace SdlBackend;
  if (OnSurface) return "window surface";
  SDL_RendererInfo Info;
  if (Renderer && SDL_GetRendererInfo(Renderer, &Info) == 0) return Info.name;
  return "none";
}
