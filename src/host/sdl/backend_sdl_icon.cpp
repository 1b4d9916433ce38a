// The window's icon: Tarn's own, the 64 x 64 PNG of packaging/tarn.svg built into the
// program, so that task bars and switchers show it even where no menu entry is
// matched to the window (under X it is the window's _NET_WM_ICON).
#include <png.h>

#include <cstddef>
#include <vector>

#include "host/sdl/backend_sdl_parts.h"

// The PNG's bytes, written into the build tree from the 64-pixel rendering of packaging/tarn.svg.
extern const unsigned char TarnIconPng[];
extern const std::size_t TarnIconPngSize;

namespace SdlBackend {

void SetWindowIcon() {
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&Image, TarnIconPng, TarnIconPngSize)) return;
  Image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> Pixels(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr)) {
    png_image_free(&Image);
    return;
  }
  // A window without its icon is no fault: SDL's own failures are left alone.
  SDL_Surface* Icon =
      SDL_CreateRGBSurfaceWithFormatFrom(Pixels.data(), int(Image.width), int(Image.height), 32,
                                         int(PNG_IMAGE_ROW_STRIDE(Image)), SDL_PIXELFORMAT_RGBA32);
  if (!Icon) return;
  SDL_SetWindowIcon(Window, Icon);
  SDL_FreeSurface(Icon);
}

}  // namespace SdlBackend
