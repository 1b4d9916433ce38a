// PNG files of Tarn's pictures: 8-bit RGB, written and read through libpng, for the
// tools, their tests and the desktop's screenshot key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture of Width x Height pixels, 3 bytes each (red, green, blue), row by row.
struct RgbPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  const uint8_t* At(int X, int Y) const {
    return &Rgb[(size_t(Y) * size_t(Width) + size_t(X)) * 3];
  }
};

// Writes the picture as an 8-bit RGB PNG. False, with Error set, when the file
// cannot be written.
bool WritePng(const std::string& Path, const RgbPicture& Picture, std::string& Error);
// The same into a file that must be new: one already there is never touched.
enum class NewPng : uint8_t { Written, Taken, Failed };
NewPng WriteNewPng(const std::string& Path, const RgbPicture& Picture, std::string& Error);
// Reads any PNG libpng reads, turned into 8-bit RGB (palette expanded, alpha and
// 16-bit depth dropped). False, with Error set, when it cannot be read.
bool ReadPng(const std::string& Path, RgbPicture& Picture, std::string& Error);

// The 640 x 480 raster through the current palette, each 6-bit component widened.
RgbPicture RasterPicture();
// The same with the console overlay text painted over it as the backends show it.
RgbPicture RasterPictureWithOverlay(const std::string& Overlay);
