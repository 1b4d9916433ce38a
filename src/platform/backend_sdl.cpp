// The SDL2 backend: the raster in a window of its own, as many times its size as
// fits the screen (or as asked) and scaled by nearest neighbour with its shape
// kept, the keyboard read as a PC gives it, and the host pointer standing in for
// the PC mouse.
#include "platform/backend_sdl.h"

#include <dlfcn.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/backend_sdl_wait.h"
#include "platform/console.h"
#include "platform/console_font.h"
#include "platform/fatal.h"
#include "platform/file_notices.h"
#include "platform/files.h"
#include "platform/pass_wake.h"
#include "platform/mouse_driver.h"

uint32_t SdlFrame[RasterHeight][RasterWidth];
int SdlPresents;

namespace {

using Clock = std::chrono::steady_clock;
// About 60 pictures a second at most; an idle pass waits as long for input.
constexpr auto FrameTime = std::chrono::microseconds(16667);
// How long the last picture stays up when the display closes.
constexpr auto ClosingHold = std::chrono::milliseconds(500);

SDL_Window* Window;
SDL_Renderer* Renderer;
SDL_Texture* Texture;
int TextureFactor = 1;  // the texture holds the raster this many times over

// What was last presented, to tell whether anything changed since.
uint8_t ShownRaster[RasterHeight][RasterWidth];
uint8_t ShownPalette[16][3];
bool ShownPointer;
int16_t ShownPointerX, ShownPointerY;
std::string ShownOverlay;
// The window needs the picture again (exposed, resized, full screen toggled).
bool PresentDue;
// The whole frame must be converted and uploaded again (a new display or texture).
bool WholeFrameDue;
Clock::time_point LastPresent;

// A host event came since the last pass began: the next pass is due.
bool HostEventSeen;
// When the last pass began, on BackendMilliseconds' clock.
int64_t LastPass;

// The X connection broke: SDL must not be called again, as every call would meet it.
bool DisplayLost;

// A key already given as a key code must not come again as the character its
// key event also produces (Alt+A gives "a" as text too).
bool SwallowText;

// ---- The picture ----

// Our pointer: a plain arrow, white inside a black outline so that it shows on
// every colour, its hot spot the tip at the top left.
constexpr int PointerWidth = 11, PointerHeight = 16;
constexpr const char* PointerShape[PointerHeight] = {
    "X..........",
    "XX.........",
    "XOX........",
    "XOOX.......",
    "XOOOX......",
    "XOOOOX.....",
    "XOOOOOX....",
    "XOOOOOOX...",
    "XOOOOOOOX..",
    "XOOOOOOOOX.",
    "XOOOOOXXXXX",
    "XOOXOOX....",
    "XOX.XOOX...",
    "XX..XOOX...",
    "X....XOOX..",
    ".....XXXX..",
};

void PaintPointer(int X, int Y) {
  for (int Row = 0; Row < PointerHeight; ++Row) {
    if (Y + Row < 0 || Y + Row >= RasterHeight) continue;
    for (int Col = 0; Col < PointerWidth; ++Col) {
      if (X + Col < 0 || X + Col >= RasterWidth) continue;
      const char C = PointerShape[Row][Col];
      if (C == 'X') SdlFrame[Y + Row][X + Col] = 0xFF000000;
      if (C == 'O') SdlFrame[Y + Row][X + Col] = 0xFFFFFFFF;
    }
  }
}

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
  if (MouseDriverVisible()) PaintPointer(MouseDriverX, MouseDriverY);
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

bool PictureChanged() {
  return WholePictureChanged() || !ChangedRows().Empty() || PointerChanged();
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

// ---- Keys ----

std::string Extended(int ScanCode) { return std::string{'\0', char(ScanCode)}; }

// The PC's extended keys: the scan code alone, with Shift, with Ctrl, with Alt
// (0 where the PC gives nothing).
struct ExtendedKey {
  SDL_Scancode Key;
  uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr ExtendedKey ExtendedKeys[] = {
    {SDL_SCANCODE_UP, 72, 72, 141, 152},      {SDL_SCANCODE_DOWN, 80, 80, 145, 160},
    {SDL_SCANCODE_LEFT, 75, 75, 115, 155},    {SDL_SCANCODE_RIGHT, 77, 77, 116, 157},
    {SDL_SCANCODE_HOME, 71, 71, 119, 151},    {SDL_SCANCODE_END, 79, 79, 117, 159},
    {SDL_SCANCODE_PAGEUP, 73, 73, 132, 153},  {SDL_SCANCODE_PAGEDOWN, 81, 81, 118, 161},
    {SDL_SCANCODE_INSERT, 82, 82, 146, 162},  {SDL_SCANCODE_DELETE, 83, 83, 147, 163},
    {SDL_SCANCODE_F1, 59, 84, 94, 104},       {SDL_SCANCODE_F2, 60, 85, 95, 105},
    {SDL_SCANCODE_F3, 61, 86, 96, 106},       {SDL_SCANCODE_F4, 62, 87, 97, 107},
    {SDL_SCANCODE_F5, 63, 88, 98, 108},       {SDL_SCANCODE_F6, 64, 89, 99, 109},
    {SDL_SCANCODE_F7, 65, 90, 100, 110},      {SDL_SCANCODE_F8, 66, 91, 101, 111},
    {SDL_SCANCODE_F9, 67, 92, 102, 112},      {SDL_SCANCODE_F10, 68, 93, 103, 113},
    {SDL_SCANCODE_F11, 133, 135, 137, 139},   {SDL_SCANCODE_F12, 134, 136, 138, 140},
};
// The keypad's cursor keys, while Num Lock is off.
constexpr ExtendedKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_8, 72, 0, 141, 0},   {SDL_SCANCODE_KP_2, 80, 0, 145, 0},
    {SDL_SCANCODE_KP_4, 75, 0, 115, 0},   {SDL_SCANCODE_KP_6, 77, 0, 116, 0},
    {SDL_SCANCODE_KP_7, 71, 0, 119, 0},   {SDL_SCANCODE_KP_1, 79, 0, 117, 0},
    {SDL_SCANCODE_KP_9, 73, 0, 132, 0},   {SDL_SCANCODE_KP_3, 81, 0, 118, 0},
    {SDL_SCANCODE_KP_0, 82, 0, 146, 0},   {SDL_SCANCODE_KP_PERIOD, 83, 0, 147, 0},
};

// The PC scan codes of the main block's keys, by their place on the keyboard:
// Alt with one of them gives code 0 and the scan code (the digits, - and = have
// codes of their own with Alt).
struct PlacedKey {
  SDL_Scancode Key;
  uint8_t AltCode;
};
constexpr PlacedKey AltKeys[] = {
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_1, 120}, {SDL_SCANCODE_2, 121},
    {SDL_SCANCODE_3, 122}, {SDL_SCANCODE_4, 123}, {SDL_SCANCODE_5, 124},
    {SDL_SCANCODE_6, 125}, {SDL_SCANCODE_7, 126}, {SDL_SCANCODE_8, 127},
    {SDL_SCANCODE_9, 128}, {SDL_SCANCODE_0, 129}, {SDL_SCANCODE_MINUS, 130},
    {SDL_SCANCODE_EQUALS, 131},
};

void ToggleFullScreen() {
  const bool Full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(Window, Full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  PresentDue = true;
}

// The key as a PC gives it, or "" for a key that gives nothing here (a
// character key, which comes as text, or a key a PC gives nothing for).
std::string PcKey(const SDL_Keysym& Key) {
  const bool Shift = Key.mod & KMOD_SHIFT;
  const bool Ctrl = Key.mod & KMOD_CTRL;
  // Only the left Alt: the right one is AltGr on many layouts and types characters.
  const bool Alt = Key.mod & KMOD_LALT;
  auto Pick = [&](const ExtendedKey& E) {
    const uint8_t Code = Alt ? E.Alt : Ctrl ? E.Ctrl : Shift ? E.Shift : E.Plain;
    return Code ? Extended(Code) : std::string();
  };
  for (const ExtendedKey& E : ExtendedKeys)
    if (E.Key == Key.scancode) return Pick(E);
  if (!(Key.mod & KMOD_NUM))
    for (const ExtendedKey& E : KeypadKeys)
      if (E.Key == Key.scancode) return Pick(E);
  switch (Key.sym) {
    case SDLK_ESCAPE: return Alt ? Extended(1) : EscKey;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Ctrl ? "\n" : "\r";
    case SDLK_BACKSPACE: return Alt ? Extended(14) : Ctrl ? "\x7f" : "\b";
    case SDLK_TAB: return Alt ? Extended(165) : Ctrl ? Extended(148) : Shift ? Extended(15) : "\t";
    default: break;
  }
  if (Alt) {
    for (const PlacedKey& P : AltKeys)
      if (P.Key == Key.scancode) return Extended(P.AltCode);
    return "";
  }
  if (Ctrl && Key.sym >= SDLK_a && Key.sym <= SDLK_z)
    return std::string(1, char(Key.sym - SDLK_a + 1));
  return "";
}

void HandleKeyDown(const SDL_KeyboardEvent& Event) {
  const SDL_Keysym& Key = Event.keysym;
  SwallowText = false;
  if ((Key.sym == SDLK_RETURN || Key.sym == SDLK_KP_ENTER) && (Key.mod & KMOD_ALT)) {
    if (!Event.repeat) ToggleFullScreen();
    return;
  }
  const std::string Code = PcKey(Key);
  if (Code.empty()) return;
  PushKey(Code);
  SwallowText = true;
}

// Typed characters, each as its byte of the PC code page; one it lacks is dropped.
void HandleText(const char* Utf8) {
  if (SwallowText) {
    SwallowText = false;
    return;
  }
  for (const unsigned char* P = reinterpret_cast<const unsigned char*>(Utf8); *P;) {
    uint32_t Point = *P;
    if (Point >= 0x80 && Point < 0xC0) {  // a stray continuation byte
      ++P;
      continue;
    }
    int More = Point >= 0xF0 ? 3 : Point >= 0xE0 ? 2 : Point >= 0xC0 ? 1 : 0;
    if (More) Point &= 0x3F >> More;
    ++P;
    for (; More && (*P & 0xC0) == 0x80; --More, ++P) Point = Point << 6 | (*P & 0x3F);
    if (More) continue;  // a broken sequence
    if (int Byte = CodePageByte(Point); Byte > 0) PushKey(std::string(1, char(Byte)));
  }
}

void HandleEvent(const SDL_Event& Event) {
  HostEventSeen = true;
  switch (Event.type) {
    case SDL_KEYDOWN: HandleKeyDown(Event.key); break;
    case SDL_TEXTINPUT: HandleText(Event.text.text); break;
    case SDL_WINDOWEVENT:
      switch (Event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PushKey(EscKey); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: PresentDue = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET: PresentDue = true; break;
    case SDL_RENDER_DEVICE_RESET:
      // The texture went with the device; a new one comes with the next picture.
      if (Texture) SDL_DestroyTexture(Texture);
      Texture = nullptr;
      PresentDue = true;
      break;
    default: break;
  }
}

void HandleWaitingEvents() {
  SDL_Event Event;
  while (SDL_PollEvent(&Event)) HandleEvent(Event);
}

// Handles events until the deadline; with StopAtEvent, returns after the first.
void HandleEventsUntil(Clock::time_point Deadline, bool StopAtEvent) {
  for (;;) {
    const auto Left = Deadline - Clock::now();
    if (Left <= Clock::duration::zero()) return;
    const int Ms = int(std::chrono::ceil<std::chrono::milliseconds>(Left).count());
    SDL_Event Event;
    if (SDL_WaitEventTimeout(&Event, Ms)) {
      HandleEvent(Event);
      HandleWaitingEvents();
      if (StopAtEvent) return;
    }
  }
}

// ---- The display ----

// Where the picture stands in the window, in the window coordinates the host
// pointer uses: the same letterbox the renderer draws into.
SdlPictureBox WindowBox() {
  int Width = 0, Height = 0;
  SDL_GetWindowSize(Window, &Width, &Height);
  return SdlLetterbox(Width, Height, RequestedDisplay.Scaling);
}

// SDL falls back on drivers that show nothing (offscreen, dummy) when it finds
// no display; Tarn counts that as no display, unless such a driver was asked for
// by name in SDL_VIDEODRIVER (its tests do).
bool RealDisplay() {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (!Driver) return false;
  const std::string Name = Driver;
  if (Name != "offscreen" && Name != "dummy") return true;
  const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
  return Asked && Name == Asked;
}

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
// of SDL's own software renderer for the same picture.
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

// The X library ends the process with code 1 when its connection breaks (the X
// server ended, the session logged out). Tarn ends through its fatal report
// instead, as on any other failure of the display: the report, files closed, exit 0.
int LoseDisplay(void*) {
  DisplayLost = true;
  Window = nullptr;  // gone with the connection; the report and the end touch it no more
  Renderer = nullptr;
  Texture = nullptr;
  std::fprintf(stderr, "tarn: lost the display: the connection to the X server broke\n");
  FatalStop(ErrIllegalFunctionCall);
}

// SDL loads the X library itself; its handler for a broken connection is set
// through the library SDL has loaded, when the window is an X one.
void CatchLostDisplay() {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (!Driver || std::strcmp(Driver, "x11") != 0) return;
  void* X11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!X11) return;
  using Handler = int (*)(void*);
  const auto SetHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(X11, "XSetIOErrorHandler"));
  if (SetHandler) SetHandler(LoseDisplay);
  dlclose(X11);  // SDL still holds it
}

// The renderer: candidates in order, the first one SDL creates.
//  1. One asked for by name (SDL_RENDER_DRIVER), as SDL picks it.
//  2. With a GPU, SDL's first choice, unless it is GL drawn by the CPU after all:
//     SDL's software renderer shows the same picture for a fraction of the CPU and
//     memory.
//  3. SDL's software renderer on the window's own framebuffer (shared memory under
//     X). A video driver with no framebuffer of its own refuses it: Wayland, in SDL 2.
//  4. Whatever SDL can make: there, GL drawn by the CPU. SDL's software renderer
//     could be had too, drawn into a GL texture that GL then shows, but that costs
//     GL's work and its own on top.
SDL_Renderer* ChooseRenderer() {
  const bool Asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (Asked) return SDL_CreateRenderer(Window, -1, 0);
  if (GpuPresent()) {
    if (SDL_Renderer* R = SDL_CreateRenderer(Window, -1, 0)) {
      if (!CpuDrawnGl(R)) return R;
      SDL_DestroyRenderer(R);
    }
  }
  if (SDL_Renderer* R = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE)) return R;
  return SDL_CreateRenderer(Window, -1, 0);
}

}  // namespace

SDL_Window* SdlWindow() { return Window; }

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

bool BackendOpenDisplay() {
  // Ctrl+C in the terminal ends Tarn as it ends any program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The software renderer draws straight onto the window's own framebuffer (shared
  // memory under X), not through a GL texture again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Why the display did not open goes to standard error; standard output carries
  // only the console text.
  auto Refused = [] {
    std::fprintf(stderr, "tarn: no display: %s\n", SDL_GetError());
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Refused();
  if (!RealDisplay()) {
    SDL_SetError("no X or Wayland display to show a window on");
    Refused();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The window is the picture at a whole factor: the one asked for, or the largest
  // that fits the screen's usable part. Full screen, it is the size the window
  // takes when full screen is left.
  int Factor = RequestedDisplay.Scale;
  SDL_Rect Usable;
  if (Factor <= 0)
    Factor = SDL_GetDisplayUsableBounds(0, &Usable) == 0
                 ? std::max(1, std::min(Usable.w / RasterWidth, Usable.h / RasterHeight))
                 : 1;
  const uint32_t Flags =
      SDL_WINDOW_RESIZABLE | (RequestedDisplay.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Window = SDL_CreateWindow("Tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            RasterWidth * Factor, RasterHeight * Factor, Flags);
  if (Window) Renderer = ChooseRenderer();
  if (!Renderer) {
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
    Refused();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  CatchLostDisplay();
  SdlOpenWaiting(Window);
  HostEventSeen = true;  // the first pass runs at once
  CreateTexture(CpuScaleFactor());
  WholeFrameDue = true;
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SwallowText = false;
  SdlPresents = 0;
  Present();
  return true;
}

void BackendCloseDisplay() {
  if (!Window) return;
  // The last picture (the dither, or a report) stays a moment for a person to see.
  Present();
  const auto Until = Clock::now() + ClosingHold;
  while (Clock::now() < Until) {
    HandleEventsUntil(Until, true);
    if (PresentDue) Present();
  }
  SdlCloseWaiting();
  if (Texture) SDL_DestroyTexture(Texture);
  SDL_DestroyRenderer(Renderer);
  SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each look at the X connection costs a handful of system calls, so an idle pass
// looks once, in its wait (which returns at once when events are waiting).
// A pass runs only when something it reads may have changed: until then Tarn
// sleeps in one wait on the display connection and the change notices together
// (PassWaitTime says how long). A picture a pass changed is presented first, at
// most once a frame.
void WaitForNextPass() {
  for (;;) {
    HandleWaitingEvents();
    PassWake Wake;
    Wake.HostEvent = HostEventSeen;
    Wake.KeyWaiting = KeyWaiting();
    Wake.FilesChanged = TakeFileNotices();
    Wake.FailureHeld = FailureHeld();
    Wake.Now = BackendMilliseconds();
    Wake.LastPass = LastPass;
    // Folders the last pass read from for the first time get their watch now,
    // before the sleep.
    WatchFoldersRead();
    const int32_t Wait = PassWaitTime(Wake);
    if (Wait == 0) break;
    SdlWaitOnce(Wait);
  }
  HostEventSeen = false;
  LastPass = BackendMilliseconds();
}

void BackendPump() {
  if (!Window) return;
  TrackPointer();
  if (PictureChanged()) {
    HandleWaitingEvents();
    HandleEventsUntil(LastPresent + FrameTime, false);
    TrackPointer();
    Present();
  }
  WaitForNextPass();
}

void BackendPollEvents() {
  if (Window) HandleWaitingEvents();
}

void BackendWriteConsole(std::string_view Bytes) {
  // A reader that went away (tarn | head) must not end Tarn: what it would have
  // read is dropped.
  static const bool PipesIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)PipesIgnored;
  std::fwrite(Bytes.data(), 1, Bytes.size(), stdout);
  std::fflush(stdout);
}

void BackendWriteDiagnostic(std::string_view Line) {
  std::fprintf(stderr, "%.*s\n", int(Line.size()), Line.data());
  std::fflush(stderr);
}

bool BackendConsoleInteractive() { return isatty(0) && isatty(1); }

void BackendWaitKey() {
  if (Window) {
    while (!KeyWaiting()) BackendPump();
    PollKey();
    return;
  }
  termios Saved;
  const bool Terminal = tcgetattr(0, &Saved) == 0;
  if (Terminal) {
    termios Raw = Saved;
    cfmakeraw(&Raw);
    Raw.c_cc[VMIN] = 1;
    Raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSAFLUSH, &Raw);  // keys typed before the wait do not count
  }
  unsigned char Byte = 0;
  while (read(0, &Byte, 1) < 0 && errno == EINTR) {
  }
  if (Terminal) {
    // A cursor or function key sends several bytes; they are one key press.
    pollfd In{0, POLLIN, 0};
    unsigned char Rest[32];
    while (poll(&In, 1, 50) > 0 && read(0, Rest, sizeof Rest) > 0) {
    }
    tcsetattr(0, TCSAFLUSH, &Saved);
  }
}

bool BackendMousePresent() {
  // SDL2 cannot list pointing devices; a video driver that can show a pointer
  // (it has a default cursor) has one, and with a window up under X it always does.
  return Window && SDL_GetDefaultCursor();
}

void BackendReadPointer(int32_t& X, int32_t& Y, uint16_t& Buttons) {
  int WindowX = 0, WindowY = 0;
  const uint32_t Held = Window ? SDL_GetMouseState(&WindowX, &WindowY) : 0;
  Buttons = uint16_t((Held & SDL_BUTTON_LMASK ? 1 : 0) | (Held & SDL_BUTTON_RMASK ? 2 : 0) |
                     (Held & SDL_BUTTON_MMASK ? 4 : 0));
  if (!Window) {
    X = Y = 0;
    return;
  }
  // The centre of the window pixel, through the scaling, onto a raster pixel.
  const SdlPictureBox Box = WindowBox();
  X = int32_t(std::floor((WindowX + 0.5 - Box.X) * RasterWidth / Box.Width));
  Y = int32_t(std::floor((WindowY + 0.5 - Box.Y) * RasterHeight / Box.Height));
}

void BackendMovePointer(int32_t X, int32_t Y) {
  if (!Window) return;
  // To the centre of the raster pixel on screen, so that it reads back as the same pixel.
  const SdlPictureBox Box = WindowBox();
  const int WindowX = Box.X + int(std::floor((X + 0.5) * Box.Width / RasterWidth));
  const int WindowY = Box.Y + int(std::floor((Y + 0.5) * Box.Height / RasterHeight));
  SDL_WarpMouseInWindow(Window, WindowX, WindowY);
}

int64_t BackendMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

void BackendExit(int Code) {
  if (DisplayLost) {
    // Closing SDL would reach for the broken connection again.
    std::fflush(nullptr);
    _exit(Code);
  }
  SDL_Quit();
  std::exit(Code);
}
