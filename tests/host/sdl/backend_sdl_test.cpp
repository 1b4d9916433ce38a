// The SDL backend itself, on SDL's offscreen video driver: keys into the key
// buffer, the window's close and Alt+Enter, the pointer through the scaling, and
// what is presented when.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/console_font.h"
#include "host/png/png_io.h"
#include "host/sdl/sdl_fixture.h"
#include "platform/console.h"
#include "platform/mouse_driver.h"

namespace {

// Drives the backend from both ends and checks what comes out. Events pushed into SDL's queue are
// handled by BackendPollEvents and read back through PollKey, while drawing calls change
// SurfaceRaster and the palette, which PumpNow turns into SdlFrame and then the window. Tests that
// resize the window poll before they pump or use the pointer, so that the new size is taken up
// first. SdlPresents counts the presents, which shows when a pump had nothing to do.
// RequestedDisplay, ConsoleOverlay and the raster are globals, so a test sets the ones it depends
// on.
class SdlBackend : public SdlFixture {
 protected:
  // Every key the events put into the key buffer.
  static std::vector<std::string> KeysFrom(const std::vector<SDL_Event>& Events) {
    // The loop copies each event because SDL_PushEvent takes a pointer that is not const. The
    // whole list is queued before the one poll, so a key and the text that follows it are handled
    // together, as Alt+X needs for its text to be swallowed.
    for (SDL_Event E : Events) SDL_PushEvent(&E);
    BackendPollEvents();
    std::vector<std::string> Keys;
    // An empty string means the buffer holds no more keys. Reading up to it also leaves nothing
    // behind for the next case.
    for (std::string K = PollKey(); !K.empty(); K = PollKey()) Keys.push_back(K);
    return Keys;
  }
};

// Pushing an event does not change SDL's own keyboard state, so the modifiers have to travel in
// keysym.mod. The event starts zeroed, which leaves key.repeat at 0: a first press, not a held
// key.
SDL_Event KeyDown(SDL_Scancode Code, SDL_Keycode Sym, uint16_t Mod = KMOD_NONE) {
  SDL_Event E{};
  E.type = SDL_KEYDOWN;
  E.key.state = SDL_PRESSED;
  E.key.windowID = SDL_GetWindowID(SdlWindow());
  E.key.keysym.scancode = Code;
  E.key.keysym.sym = Sym;
  E.key.keysym.mod = Mod;
  return E;
}

SDL_Event Text(const char* Utf8) {
  SDL_Event E{};
  E.type = SDL_TEXTINPUT;
  E.text.windowID = SDL_GetWindowID(SdlWindow());
  // One byte less than the array is copied at most, so the zeroed event keeps its terminating zero
  // even when the text is too long and gets cut.
  std::strncpy(E.text.text, Utf8, sizeof E.text.text - 1);
  return E;
}

// An extended key is two bytes, a zero and then the scan code: Ext(72) is 0 followed by 72. The
// braces build the string from its characters; made from a C string it would end at the zero and
// be empty, which PollKey uses for "no key".
std::string Ext(int ScanCode) { return std::string{'\0', char(ScanCode)}; }

// One row of the key table: events pushed together, and the keys they must leave in order. An
// empty Keys means that the events must leave nothing at all.
struct KeyCase {
  const char* Name;
  std::vector<SDL_Event> Events;
  std::vector<std::string> Keys;
};

// Key events and text events share the work, and the rows check that neither doubles the other. A
// plain A gives one "a", from its text and not from its key; Ctrl+A gives 1 and Ctrl+Z gives 26
// (0x1a) from the key alone. The scan code changes with the modifier: F1 is 59, Shift+F1 is 84.
TEST_F(SdlBackend, KeysReachTheBufferAsAPcGivesThem) {
  const KeyCase Cases[] = {
      {"Esc", {KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {"\x1b"}},
      {"Enter", {KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {"\r"}},
      {"keypad Enter", {KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {"\r"}},
      {"Backspace", {KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {"\b"}},
      {"Tab", {KeyDown(SDL_SCANCODE_TAB, SDLK_TAB)}, {"\t"}},
      {"Shift+Tab", {KeyDown(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}, {Ext(15)}},
      {"Up", {KeyDown(SDL_SCANCODE_UP, SDLK_UP)}, {Ext(72)}},
      {"Down", {KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN)}, {Ext(80)}},
      {"Left", {KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT)}, {Ext(75)}},
      {"Right", {KeyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT)}, {Ext(77)}},
      {"Home", {KeyDown(SDL_SCANCODE_HOME, SDLK_HOME)}, {Ext(71)}},
      {"End", {KeyDown(SDL_SCANCODE_END, SDLK_END)}, {Ext(79)}},
      {"PgUp", {KeyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP)}, {Ext(73)}},
      {"PgDn", {KeyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN)}, {Ext(81)}},
      {"Ins", {KeyDown(SDL_SCANCODE_INSERT, SDLK_INSERT)}, {Ext(82)}},
      {"Del", {KeyDown(SDL_SCANCODE_DELETE, SDLK_DELETE)}, {Ext(83)}},
      {"F1", {KeyDown(SDL_SCANCODE_F1, SDLK_F1)}, {Ext(59)}},
      {"F10", {KeyDown(SDL_SCANCODE_F10, SDLK_F10)}, {Ext(68)}},
      {"F11", {KeyDown(SDL_SCANCODE_F11, SDLK_F11)}, {Ext(133)}},
      {"F12", {KeyDown(SDL_SCANCODE_F12, SDLK_F12)}, {Ext(134)}},
      {"Shift+F1", {KeyDown(SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT)}, {Ext(84)}},
      {"Ctrl+Left", {KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL)}, {Ext(115)}},
      {"Alt+F4", {KeyDown(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT)}, {Ext(107)}},
      {"keypad 8, Num Lock off", {KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8)}, {Ext(72)}},
      {"keypad 8, Num Lock on, comes as text",
       {KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), Text("8")},
       {"8"}},
      {"Ctrl+A", {KeyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)}, {"\x01"}},
      {"Ctrl+Z", {KeyDown(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL)}, {"\x1a"}},
      {"Alt+X, its text swallowed",
       {KeyDown(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), Text("x")},
       {Ext(45)}},
      {"AltGr+Q types its character",
       {KeyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), Text("@")},
       {"@"}},
      {"a letter comes as its text", {KeyDown(SDL_SCANCODE_A, SDLK_a), Text("a")}, {"a"}},
      {"text in the PC code page", {Text("\xC3\xA9"), Text("\xC3\x9F")}, {"\x82", "\xE1"}},
      {"a character the code page lacks", {Text("\xE2\x82\xAC")}, {}},
      {"two characters in one text", {Text("ok")}, {"o", "k"}},
      {"Shift alone", {KeyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
      {"Caps Lock", {KeyDown(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK)}, {}},
  };
  // The cases run one after another on the same window and key buffer; a failing one is named and
  // the rest still run.
  for (const KeyCase& C : Cases) EXPECT_EQ(KeysFrom(C.Events), C.Keys) << C.Name;
}

// The pictures F12 wrote into the home folder (no pictures folder is set up there).
std::vector<std::filesystem::path> Pictures(const std::string& Home) {
  std::vector<std::filesystem::path> Out;
  for (const auto& E : std::filesystem::directory_iterator(Home))
    if (E.path().filename().string().rfind("tarn-", 0) == 0) Out.push_back(E.path());
  // A directory iterator gives its entries in no fixed order, so they are sorted to make the
  // result the same each time.
  std::sort(Out.begin(), Out.end());
  return Out;
}

// F12 writes the picture as a file, and still reaches the key buffer as the
// extended key it always was; a key held down writes one picture.
TEST_F(SdlBackend, F12WritesThePictureAndReachesTheKeyBufferAsEver) {
  // Files left by an earlier run would upset the counts of one and two below.
  for (const auto& Old : Pictures(Home())) std::filesystem::remove(Old);
  // Bands seven pixels wide that shift by three with each row, through all 16 colours, so a
  // picture with rows or columns out of place would not match.
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X) SurfaceRaster[Y][X] = uint8_t((X + 3 * Y) / 7 & 15);
  SurfacePalette[5][0] = 63, SurfacePalette[5][1] = 1, SurfacePalette[5][2] = 32;
  // The pointer, shown at (100, 200) and presented, is not in the picture.
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  // The service takes its function number in AX: 1 shows the pointer, 4 moves it to CX, DX.
  MouseDriverService(AX, BX, CX, DX);
  AX = 4, CX = 100, DX = 200;
  MouseDriverService(AX, BX, CX, DX);
  PumpNow();
  // The raster holds colour 4 here, (100 + 3 * 200) / 7 & 15, so black can only be the pointer.
  // Were it not on the frame, its absence from the file would prove nothing.
  ASSERT_EQ(SdlFrame[200][100], Argb(0, 0, 0));
  // A repeat of 1 marks the event a held key sends. Both events must reach the key buffer, but
  // only the first may write a file.
  SDL_Event Held = KeyDown(SDL_SCANCODE_F12, SDLK_F12);
  Held.key.repeat = 1;
  EXPECT_EQ(KeysFrom({KeyDown(SDL_SCANCODE_F12, SDLK_F12), Held}),
            (std::vector<std::string>{Ext(134), Ext(134)}));
  const std::vector<std::filesystem::path> Written = Pictures(Home());
  // Stops the test here if there is no file, since Written[0] is read next.
  ASSERT_EQ(Written.size(), 1u);
  RgbPicture Got;
  std::string Error;
  ASSERT_TRUE(ReadPng(Written[0].string(), Got, Error)) << Error;
  // Nothing has been drawn since the key was pressed, so the raster and palette still hold what
  // the file should show.
  const RgbPicture Want = RasterPicture();
  EXPECT_EQ(Got.Width, 640);
  EXPECT_EQ(Got.Height, 480);
  EXPECT_TRUE(Got.Rgb == Want.Rgb);
  // A second press, a second file.
  EXPECT_EQ(KeysFrom({KeyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT)}),
            std::vector<std::string>{Ext(136)});
  // Shift changes the scan code from 134 to 136 but the picture is written all the same. Both
  // presses may fall in one second, and the first file must still be there.
  EXPECT_EQ(Pictures(Home()).size(), 2u);
}

TEST_F(SdlBackend, ClosingTheWindowIsEsc) {
  SDL_Event Close{};
  Close.type = SDL_WINDOWEVENT;
  Close.window.event = SDL_WINDOWEVENT_CLOSE;
  Close.window.windowID = SDL_GetWindowID(SdlWindow());
  EXPECT_EQ(KeysFrom({Close}), std::vector<std::string>{EscKey});
}

// The same press is sent twice, on and off again. The empty key lists show that its Enter does not
// also reach the program as "\r".
TEST_F(SdlBackend, AltEnterTogglesFullScreenAndIsConsumed) {
  const SDL_Event AltEnter = KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(KeysFrom({AltEnter}), std::vector<std::string>{});
  // The desktop kind of full screen includes this flag's bit, so the check holds for either kind.
  EXPECT_TRUE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN);
  EXPECT_EQ(KeysFrom({AltEnter}), std::vector<std::string>{});
  EXPECT_FALSE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(SdlBackend, ThePointerComesBackOnTheRasterPixelItWasMovedTo) {
  // No window here is smaller than 640 x 480, so every raster pixel covers at least one window
  // pixel. In a smaller one several raster pixels would share a window pixel, and the way back
  // could not tell them apart.
  const struct {
    int Width, Height;
  } Windows[] = {{640, 480}, {1280, 960}, {1000, 480}, {640, 700}, {1000, 700}, {1917, 1083}};
  const struct { int32_t X, Y; } Points[] = {{0, 0}, {639, 479}, {320, 240}, {1, 478}, {638, 1}};
  for (DisplayScaling Scaling : {DisplayScaling::Sharp, DisplayScaling::Fill}) {
    RequestedDisplay.Scaling = Scaling;
    for (const auto& W : Windows) {
      SDL_SetWindowSize(SdlWindow(), W.Width, W.Height);
      // Lets the backend handle the resize before the pointer is placed by the new box.
      BackendPollEvents();
      const char* Mode = Scaling == DisplayScaling::Sharp ? "sharp " : "fill ";
      for (const auto& P : Points) {
        BackendMovePointer(P.X, P.Y);
        // Starting values that no case expects, so an output left unwritten shows up as a failure.
        int32_t X = -1, Y = -1;
        uint16_t Buttons = 99;
        BackendReadPointer(X, Y, Buttons);
        EXPECT_EQ(X, P.X) << Mode << W.Width << " x " << W.Height;
        EXPECT_EQ(Y, P.Y) << Mode << W.Width << " x " << W.Height;
        EXPECT_EQ(Buttons, 0);
      }
    }
  }
}

TEST_F(SdlBackend, OutsideThePictureThePointerLiesOffTheRaster) {
  // 1000 x 480: the picture stands 180 pixels in from either side.
  SDL_SetWindowSize(SdlWindow(), 1000, 480);
  BackendPollEvents();
  // Positions in the black border are not clamped to the picture: they count on from its edges.
  // Window x 179 is 179 - 180 = -1, and 820 is 640, one past the last column.
  const struct {
    int WindowX, WindowY;
    int32_t X, Y;
  } Cases[] = {{0, 10, -180, 10},    {179, 10, -1, 10}, {180, 10, 0, 10},
               {819, 479, 639, 479}, {820, 0, 640, 0},  {999, 0, 819, 0}};
  for (const auto& C : Cases) {
    // Warps in window coordinates through SDL itself, because BackendMovePointer takes raster
    // ones.
    SDL_WarpMouseInWindow(SdlWindow(), C.WindowX, C.WindowY);
    int32_t X, Y;
    uint16_t Buttons;
    BackendReadPointer(X, Y, Buttons);
    EXPECT_EQ(X, C.X) << "window x " << C.WindowX;
    EXPECT_EQ(Y, C.Y) << "window x " << C.WindowX;
  }
}

// Sharp: the largest whole factor that fits, centred; below 640 x 480 scaled down
// to fit. Fill: as large as fits. Both keep the picture's shape.
TEST(SdlLetterbox, SharpAtWholeFactorsFillAtAny) {
  // Pure arithmetic, so no window is needed. Sizes and margins round down: filling 1000 x 700, the
  // width is 700 * 640 / 480 = 933 and the left margin (1000 - 933) / 2 = 33. Sharp in 639 x 480
  // falls below one whole factor, so the height becomes 639 * 480 / 640 = 479.
  constexpr DisplayScaling Sharp = DisplayScaling::Sharp, Fill = DisplayScaling::Fill;
  const struct {
    DisplayScaling Scaling;
    int Width, Height;
    SdlPictureBox Box;
  } Cases[] = {
      {Sharp, 640, 480, {0, 0, 640, 480}},
      {Sharp, 1280, 960, {0, 0, 1280, 960}},
      {Sharp, 1000, 700, {180, 110, 640, 480}},  // not 1.46 times: once, centred
      {Sharp, 1000, 480, {180, 0, 640, 480}},
      {Sharp, 640, 700, {0, 110, 640, 480}},
      {Sharp, 1279, 959, {319, 239, 640, 480}},   // a pixel short of twice
      {Sharp, 1920, 1080, {320, 60, 1280, 960}},  // a full-HD screen
      {Sharp, 3840, 2160, {640, 120, 2560, 1920}},
      {Sharp, 1921, 1441, {0, 0, 1920, 1440}},  // an odd pixel left over goes right and down
      {Sharp, 320, 240, {0, 0, 320, 240}},      // smaller: scaled down to fit
      {Sharp, 639, 480, {0, 0, 639, 479}},
      {Sharp, 500, 600, {0, 112, 500, 375}},
      {Sharp, 1000, 400, {233, 0, 533, 400}},
      {Fill, 1000, 700, {33, 0, 933, 700}},
      {Fill, 1920, 1080, {240, 0, 1440, 1080}},
      {Fill, 1280, 960, {0, 0, 1280, 960}},
      {Fill, 640, 700, {0, 110, 640, 480}},
      {Fill, 320, 240, {0, 0, 320, 240}},
  };
  for (const auto& C : Cases) {
    const SdlPictureBox B = SdlLetterbox(C.Width, C.Height, C.Scaling);
    const std::string Name = std::string(C.Scaling == Sharp ? "sharp " : "fill ") +
                             std::to_string(C.Width) + " x " + std::to_string(C.Height);
    EXPECT_EQ(B.X, C.Box.X) << Name;
    EXPECT_EQ(B.Y, C.Box.Y) << Name;
    EXPECT_EQ(B.Width, C.Box.Width) << Name;
    EXPECT_EQ(B.Height, C.Box.Height) << Name;
  }
}

TEST_F(SdlBackend, PresentsTheRasterThroughThePaletteOnlyWhenSomethingChanged) {
  // Brings out whatever was still due, so that the count taken next starts from a settled picture.
  PumpNow();
  const int Start = SdlPresents;
  PumpNow();
  EXPECT_EQ(SdlPresents, Start) << "nothing changed";

  FillBox(0, 0, 639, 479, 14);
  PumpNow();
  EXPECT_EQ(SdlPresents, Start + 1);
  // Palette values run from 0 to 63 and are widened to 0 to 255: 63 becomes 255, and 21 becomes 4
  // * 21 + 1 = 85, or 0x55.
  EXPECT_EQ(SdlFrame[300][600], Argb(0xFF, 0xFF, 0x55)) << "63, 63, 21 widened";

  FillBox(0, 0, 639, 479, 14);  // the same pixels drawn again
  PumpNow();
  EXPECT_EQ(SdlPresents, Start + 1) << "a redraw of the same picture is no change";

  // A changed entry recolours every pixel that holds it.
  SetPaletteEntry(14, 1, 32, 62);
  PumpNow();
  EXPECT_EQ(SdlPresents, Start + 2);
  // The raster was not touched, yet opposite corners change. Widened, 1 becomes 4, 32 becomes 130
  // (0x82) and 62 becomes 251 (0xFB).
  EXPECT_EQ(SdlFrame[0][0], Argb(0x04, 0x82, 0xFB));
  EXPECT_EQ(SdlFrame[479][639], Argb(0x04, 0x82, 0xFB));
}

TEST_F(SdlBackend, DrawsTheConsoleTextAndThePointerOverThePictureNotIntoTheRaster) {
  FillBox(0, 0, 639, 479, 2);
  const uint32_t Green = Argb(0, 0xAA, 0);
  PumpNow();
  ASSERT_EQ(SdlFrame[5][5], Green);

  // The line break moves to row 1. Cells are 8 x 16 pixels, so the letter covers columns 0 to 7 of
  // frame rows 16 to 31.
  ConsoleOverlay = "\r\nA";
  PumpNow();
  // Row 1, column 0: the glyph of A in light grey on black.
  bool Ink = false;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 8; ++X) {
      // The top bit of a font byte is the leftmost pixel of its row.
      const bool Set = ConsoleFont[uint8_t('A')][Y] & (0x80 >> X);
      Ink = Ink || Set;
      ASSERT_EQ(SdlFrame[16 + Y][X], Set ? ConsoleInk : ConsolePaper) << X << ", " << Y;
    }
  // A blank glyph would match an empty cell all through the loop; this makes sure that there was
  // something to see.
  EXPECT_TRUE(Ink);
  EXPECT_EQ(SdlFrame[5][5], Green) << "row 0 holds nothing";
  // This pixel lies inside the letter's cell, and the raster still holds the fill colour there.
  EXPECT_EQ(SurfaceRaster[20][3], 2);
  ConsoleOverlay.clear();

  // Show the pointer at (100, 200): its tip is outline, the pixel inside is white.
  int16_t AX = 1, BX = 0, CX = 0, DX = 0;
  MouseDriverService(AX, BX, CX, DX);
  AX = 4, CX = 100, DX = 200;
  MouseDriverService(AX, BX, CX, DX);
  const int Before = SdlPresents;
  PumpNow();
  // Removing the text, showing the pointer and moving it all go out in one present.
  EXPECT_EQ(SdlPresents, Before + 1);
  EXPECT_EQ(SdlFrame[200][100], Argb(0, 0, 0));
  EXPECT_EQ(SdlFrame[202][101], Argb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(SdlFrame[200][101], Green) << "beside the tip the picture shows";
  EXPECT_EQ(SurfaceRaster[202][101], 2);

  // Hidden, it leaves the picture as the raster holds it.
  AX = 2;
  MouseDriverService(AX, BX, CX, DX);
  PumpNow();
  EXPECT_EQ(SdlPresents, Before + 2);
  EXPECT_EQ(SdlFrame[202][101], Green);
}

TEST_F(SdlBackend, ThePictureFillsItsBoxByNearestNeighbour) {
  const uint32_t Blue = Argb(0, 0, 0xAA), Red = Argb(0xAA, 0, 0), Black = Argb(0, 0, 0);
  // The colours meet between columns 319 and 320, and the single pixel at (10, 10) becomes window
  // columns and rows 20 to 21 at twice the size.
  FillBox(0, 0, 319, 479, 1);
  FillBox(320, 0, 639, 479, 4);
  PutPixel(10, 10, 4);

  // Twice the size: each raster pixel is a 2 x 2 block, no blending at its edges.
  SDL_SetWindowSize(SdlWindow(), 1280, 960);
  BackendPollEvents();
  PumpNow();
  EXPECT_EQ(WindowPixel(19, 20), Blue);
  EXPECT_EQ(WindowPixel(20, 20), Red);
  EXPECT_EQ(WindowPixel(21, 21), Red);
  EXPECT_EQ(WindowPixel(22, 21), Blue);
  EXPECT_EQ(WindowPixel(1279, 959), Red);

  // Wider than the picture's shape: it stands centred, with black either side.
  SDL_SetWindowSize(SdlWindow(), 1000, 480);
  BackendPollEvents();
  PumpNow();
  // The margin is (1000 - 640) / 2 = 180, so the picture covers columns 180 to 819 and red begins
  // at 180 + 320 = 500.
  EXPECT_EQ(WindowPixel(179, 240), Black);
  EXPECT_EQ(WindowPixel(180, 240), Blue);
  EXPECT_EQ(WindowPixel(499, 240), Blue);
  EXPECT_EQ(WindowPixel(500, 240), Red);
  EXPECT_EQ(WindowPixel(819, 0), Red);
  EXPECT_EQ(WindowPixel(820, 0), Black);
}

// In a window of 1000 x 700 each raster pixel is one window pixel, the picture
// centred in black; asked to fill, it is 1.46 times as large and touches the top.
TEST_F(SdlBackend, ASharpPictureStandsCentredAtAWholeFactorAFilledOneFills) {
  const uint32_t Blue = Argb(0, 0, 0xAA), Red = Argb(0xAA, 0, 0), Black = Argb(0, 0, 0);
  FillBox(0, 0, 639, 479, 1);
  // Red in two opposite corners shows where the picture begins and ends; the one at (1, 1) shows
  // that the factor is one, as it must land at (181, 111), right beside the corner's.
  PutPixel(0, 0, 4);
  PutPixel(639, 479, 4);
  PutPixel(1, 1, 4);
  SDL_SetWindowSize(SdlWindow(), 1000, 700);
  BackendPollEvents();
  PumpNow();
  const struct {
    int X, Y;
    uint32_t Colour;
  } Sharp[] = {{180, 110, Red},   {181, 110, Blue},  {181, 111, Red}, {182, 111, Blue},
               {179, 110, Black}, {180, 109, Black}, {819, 589, Red}, {818, 589, Blue},
               {820, 589, Black}, {819, 590, Black}, {0, 0, Black},   {999, 699, Black}};
  for (const auto& P : Sharp) EXPECT_EQ(WindowPixel(P.X, P.Y), P.Colour) << P.X << ", " << P.Y;

  RequestedDisplay.Scaling = DisplayScaling::Fill;
  SDL_SetWindowSize(SdlWindow(), 1001, 700);  // a new size, so that the picture is due
  SDL_SetWindowSize(SdlWindow(), 1000, 700);
  BackendPollEvents();
  PumpNow();
  // The filled box is 933 x 700 at (33, 0), so its last column is 33 + 932 = 965 and its last row
  // 699.
  const struct {
    int X, Y;
    uint32_t Colour;
  } Filled[] = {{33, 0, Red}, {32, 0, Black}, {965, 699, Red}, {966, 699, Black}, {500, 350, Blue}};
  for (const auto& P : Filled) EXPECT_EQ(WindowPixel(P.X, P.Y), P.Colour) << P.X << ", " << P.Y;
}

// Full screen on the offscreen driver's 1024 x 768: once, centred.
TEST_F(SdlBackend, FullScreenShowsTheLargestWholeFactorCentred) {
  FillBox(0, 0, 639, 479, 1);
  // This kind of full screen keeps the screen's own mode and gives the window the screen's size.
  SDL_SetWindowFullscreen(SdlWindow(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  BackendPollEvents();
  PumpNow();
  int Width = 0, Height = 0;
  SDL_GetWindowSize(SdlWindow(), &Width, &Height);
  // The positions below hold for this screen size alone: margins of (1024 - 640) / 2 = 192 and
  // (768 - 480) / 2 = 144 put the picture's last pixel at (831, 623).
  ASSERT_EQ(Width, 1024);
  ASSERT_EQ(Height, 768);
  EXPECT_EQ(WindowPixel(191, 144), Argb(0, 0, 0));
  EXPECT_EQ(WindowPixel(192, 144), Argb(0, 0, 0xAA));
  EXPECT_EQ(WindowPixel(831, 623), Argb(0, 0, 0xAA));
  EXPECT_EQ(WindowPixel(832, 623), Argb(0, 0, 0));
  EXPECT_EQ(WindowPixel(831, 624), Argb(0, 0, 0));
}

}  // namespace
