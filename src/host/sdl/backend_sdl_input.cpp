// The SDL backend's input: keys as a PC gives them, the window's events, and the
// host pointer standing in for the PC mouse.
#include <cmath>
#include <string>

#include "platform/backend.h"
#include "host/sdl/backend_sdl_parts.h"
#include "host/desktop_state.h"
#include "host/console_font.h"
#include "host/png/screenshot.h"

namespace SdlBackend {

bool HostEventSeen;
bool SwallowText;

namespace {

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
  ForgetWindowSize();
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
  // F12 writes the picture as a file. The key still goes into the key buffer as
  // the PC's extended key it always was, so the desktop sees what it always saw
  // (and ignores it, as it ignores every key but Esc).
  if (Key.scancode == SDL_SCANCODE_F12 && !Event.repeat) BackendWriteDiagnostic(SaveScreenshot());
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
        case SDL_WINDOWEVENT_SHOWN:
          PresentDue = true;
          ForgetWindowSize();
          break;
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

}  // namespace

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

}  // namespace SdlBackend

using namespace SdlBackend;

void BackendPollEvents() {
  if (Window) HandleWaitingEvents();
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
  // The centre of the window's unit, in the window's pixels, through the scaling onto
  // a raster pixel.
  const PictureLayout L = WindowLayout();
  X = int32_t(std::floor(((WindowX + 0.5) * L.PixelsX - L.Box.X) * RasterWidth / L.Box.Width));
  Y = int32_t(std::floor(((WindowY + 0.5) * L.PixelsY - L.Box.Y) * RasterHeight / L.Box.Height));
}

void BackendMovePointer(int32_t X, int32_t Y) {
  if (!Window) return;
  // To the centre of the raster pixel on screen, so that it reads back as the same pixel.
  const PictureLayout L = WindowLayout();
  const double PixelX = L.Box.X + (X + 0.5) * L.Box.Width / RasterWidth;
  const double PixelY = L.Box.Y + (Y + 0.5) * L.Box.Height / RasterHeight;
  SDL_WarpMouseInWindow(Window, int(std::floor(PixelX / L.PixelsX)),
                        int(std::floor(PixelY / L.PixelsY)));
}

