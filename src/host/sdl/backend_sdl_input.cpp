// The SDL backend's input: keys as a PC gives them, the window's events, and the
// host pointer standing in for the PC mouse.
#include <cmath>
#include <iterator>
#include <string>

#include "host/console_font.h"
#include "host/desktop_state.h"
#include "host/pc_keys.h"
#include "host/png/screenshot.h"
#include "host/sdl/backend_sdl_parts.h"
#include "platform/backend.h"

namespace SdlBackend {

bool HostEventSeen;
bool SwallowText;

namespace {

// The SDL scan codes of the PC's keys, in the order of pc_keys.h's tables.
constexpr SDL_Scancode ExtendedScancodes[] = {
    SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_HOME,   SDL_SCANCODE_END,    SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN,
    SDL_SCANCODE_INSERT, SDL_SCANCODE_DELETE, SDL_SCANCODE_F1,     SDL_SCANCODE_F2,
    SDL_SCANCODE_F3,     SDL_SCANCODE_F4,     SDL_SCANCODE_F5,     SDL_SCANCODE_F6,
    SDL_SCANCODE_F7,     SDL_SCANCODE_F8,     SDL_SCANCODE_F9,     SDL_SCANCODE_F10,
    SDL_SCANCODE_F11,    SDL_SCANCODE_F12,
};
static_assert(std::size(ExtendedScancodes) == PcExtendedCount);
// The keypad's cursor keys, the first rows of the extended keys.
constexpr SDL_Scancode KeypadScancodes[] = {
    SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2,      SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6,
    SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_1,      SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_3,
    SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD,
};
static_assert(std::size(KeypadScancodes) == PcCursorKeyCount);
constexpr SDL_Scancode AltScancodes[] = {
    SDL_SCANCODE_Q,         SDL_SCANCODE_W,           SDL_SCANCODE_E,
    SDL_SCANCODE_R,         SDL_SCANCODE_T,           SDL_SCANCODE_Y,
    SDL_SCANCODE_U,         SDL_SCANCODE_I,           SDL_SCANCODE_O,
    SDL_SCANCODE_P,         SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET,
    SDL_SCANCODE_A,         SDL_SCANCODE_S,           SDL_SCANCODE_D,
    SDL_SCANCODE_F,         SDL_SCANCODE_G,           SDL_SCANCODE_H,
    SDL_SCANCODE_J,         SDL_SCANCODE_K,           SDL_SCANCODE_L,
    SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,  SDL_SCANCODE_GRAVE,
    SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_Z,           SDL_SCANCODE_X,
    SDL_SCANCODE_C,         SDL_SCANCODE_V,           SDL_SCANCODE_B,
    SDL_SCANCODE_N,         SDL_SCANCODE_M,           SDL_SCANCODE_COMMA,
    SDL_SCANCODE_PERIOD,    SDL_SCANCODE_SLASH,       SDL_SCANCODE_1,
    SDL_SCANCODE_2,         SDL_SCANCODE_3,           SDL_SCANCODE_4,
    SDL_SCANCODE_5,         SDL_SCANCODE_6,           SDL_SCANCODE_7,
    SDL_SCANCODE_8,         SDL_SCANCODE_9,           SDL_SCANCODE_0,
    SDL_SCANCODE_MINUS,     SDL_SCANCODE_EQUALS,
};
static_assert(std::size(AltScancodes) == PcAltCount);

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
  for (int I = 0; I < PcExtendedCount; ++I)
    if (ExtendedScancodes[I] == Key.scancode) return PcExtendedKey(I, Shift, Ctrl, Alt);
  if (!(Key.mod & KMOD_NUM))
    for (int I = 0; I < PcCursorKeyCount; ++I)
      if (KeypadScancodes[I] == Key.scancode) return PcExtendedKey(I, Shift, Ctrl, Alt, true);
  switch (Key.sym) {
    case SDLK_ESCAPE: return PcEscKey(Alt);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Ctrl ? "\n" : "\r";
    case SDLK_BACKSPACE: return PcBackspaceKey(Ctrl, Alt);
    case SDLK_TAB: return PcTabKey(Shift, Ctrl, Alt);
    default: break;
  }
  if (Alt) {
    for (int I = 0; I < PcAltCount; ++I)
      if (AltScancodes[I] == Key.scancode) return PcExtended(PcAltCodes[I]);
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
