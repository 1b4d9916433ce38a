/*
 * Carries RGB pictures to PNG files and back through libpng, and builds such pictures from the
 * raster. Both writers encode through WritePngTo into a file they have already opened; they differ
 * in how they open it and in what they leave behind after a failure. The raster pictures are taken
 * from shared state, the raster, its palette and the console overlay, as it stands at the call.
 */
#include "host/png/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/console_font.h"
#include "host/desktop_state.h"

namespace {

// Closes the file on early returns, where the result of fclose no longer matters; the writers
// release the pointer and close by hand to see that result.
struct FileCloser {
  void operator()(FILE* F) const { std::fclose(F); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

namespace {

// The picture into a file open for writing; Path names it in the error.
bool WritePngTo(FILE* Out, const std::string& Path, const RgbPicture& Picture, std::string& Error) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  // One test covers both failures, as Info is also null when Png could not be made.
  if (!Info) {
    png_destroy_write_struct(&Png, nullptr);
    Error = Path + ": libpng does not start";
    return false;
  }
  // libpng reports its failures by jumping back here.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    Error = Path + ": cannot write the PNG";
    return false;
  }
  png_init_io(Png, Out);
  png_set_IHDR(Png, Info, png_uint_32(Picture.Width), png_uint_32(Picture.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  for (int Y = 0; Y < Picture.Height; ++Y) png_write_row(Png, Picture.At(0, Y));
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  // stdio may still hold bytes libpng handed over, so a failed write can first show here.
  if (std::fflush(Out) != 0) {
    Error = Path + ": cannot write (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& Path, const RgbPicture& Picture, std::string& Error) {
  FilePtr Out(std::fopen(Path.c_str(), "wb"));
  if (!Out) {
    Error = Path + ": cannot write (" + std::strerror(errno) + ")";
    return false;
  }
  if (!WritePngTo(Out.get(), Path, Picture, Error)) return false;
  // A full disk may show only when the last of the file goes out.
  if (std::fclose(Out.release()) != 0) {
    Error = Path + ": cannot write (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

NewPng WriteNewPng(const std::string& Path, const RgbPicture& Picture, std::string& Error) {
  // O_EXCL makes the check and the creation one step, so no other program can take the name in
  // between.
  const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0) {
    // Error stays untouched here: SaveScreenshot just goes on to the next name.
    if (errno == EEXIST) return NewPng::Taken;
    Error = Path + ": cannot write (" + std::strerror(errno) + ")";
    return NewPng::Failed;
  }
  FilePtr Out(fdopen(Fd, "wb"));
  if (!Out) {
    // When fdopen fails the descriptor still belongs to this function, and the empty file already
    // exists.
    close(Fd);
    unlink(Path.c_str());
    Error = Path + ": cannot write";
    return NewPng::Failed;
  }
  bool Done = WritePngTo(Out.get(), Path, Picture, Error);
  // The file is closed whatever Done says, but a failure in WritePngTo keeps its own error text.
  if (std::fclose(Out.release()) != 0 && Done) {
    Error = Path + ": cannot write (" + std::strerror(errno) + ")";
    Done = false;
  }
  // Only the file this call made goes again.
  if (!Done) unlink(Path.c_str());
  return Done ? NewPng::Written : NewPng::Failed;
}

bool ReadPng(const std::string& Path, RgbPicture& Picture, std::string& Error) {
  FilePtr In(std::fopen(Path.c_str(), "rb"));
  if (!In) {
    Error = Path + ": cannot read (" + std::strerror(errno) + ")";
    return false;
  }
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  if (!Info) {
    png_destroy_read_struct(&Png, nullptr, nullptr);
    Error = Path + ": libpng does not start";
    return false;
  }
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_read_struct(&Png, &Info, nullptr);
    Error = Path + ": not a PNG libpng can read";
    return false;
  }
  png_init_io(Png, In.get());
  png_read_info(Png, Info);
  // These conversions must be asked for after png_read_info and before png_read_update_info.
  // Together they bring every colour type to 3 bytes a pixel, the size the buffer below counts on.
  png_set_expand(Png);
  png_set_strip_16(Png);
  png_set_strip_alpha(Png);
  png_set_gray_to_rgb(Png);
  png_read_update_info(Png, Info);
  Picture.Width = int(png_get_image_width(Png, Info));
  Picture.Height = int(png_get_image_height(Png, Info));
  Picture.Rgb.assign(size_t(Picture.Width) * size_t(Picture.Height) * 3, 0);
  // libpng wants a pointer to each row, as the passes of an interlaced file come back to rows
  // already visited.
  std::vector<png_bytep> Rows(size_t(Picture.Height));
  for (int Y = 0; Y < Picture.Height; ++Y)
    Rows[size_t(Y)] = &Picture.Rgb[size_t(Y) * size_t(Picture.Width) * 3];
  png_read_image(Png, Rows.data());
  png_read_end(Png, nullptr);
  png_destroy_read_struct(&Png, &Info, nullptr);
  return true;
}

RgbPicture RasterPicture() {
  RgbPicture P;
  P.Width = RasterWidth;
  P.Height = RasterHeight;
  P.Rgb.resize(size_t(RasterWidth) * RasterHeight * 3);
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X) {
      const uint8_t* C = SurfacePalette[SurfaceRaster[Y][X] & 15];
      // Pixel (2, 1) starts at byte (640 + 2) * 3 = 1926.
      uint8_t* Out = &P.Rgb[(size_t(Y) * RasterWidth + size_t(X)) * 3];
      for (int K = 0; K < 3; ++K) Out[K] = WidenComponent(C[K]);
    }
  return P;
}

RgbPicture RasterPictureWithOverlay(const std::string& Overlay) {
  RgbPicture P = RasterPicture();
  if (Overlay.empty()) return P;
  // The painter works on ARGB pixels and reads ConsoleOverlay, so lend it both.
  std::vector<uint32_t> Argb(size_t(RasterWidth) * RasterHeight);
  // Red 0x12, green 0x34 and blue 0x56 become 0xFF123456.
  for (size_t I = 0; I < Argb.size(); ++I)
    Argb[I] = 0xFF000000u | uint32_t(P.Rgb[3 * I]) << 16 | uint32_t(P.Rgb[3 * I + 1]) << 8 |
              uint32_t(P.Rgb[3 * I + 2]);
  // Overlay may be ConsoleOverlay itself, as in SaveScreenshot; lending and restoring then leave
  // the text as it was.
  const std::string Saved = ConsoleOverlay;
  ConsoleOverlay = Overlay;
  PaintConsoleOverlay(Argb.data(), RasterWidth);
  ConsoleOverlay = Saved;
  for (size_t I = 0; I < Argb.size(); ++I) {
    // The casts keep the low 8 bits, so the alpha byte drops out.
    P.Rgb[3 * I] = uint8_t(Argb[I] >> 16);
    P.Rgb[3 * I + 1] = uint8_t(Argb[I] >> 8);
    P.Rgb[3 * I + 2] = uint8_t(Argb[I]);
  }
  return P;
}
