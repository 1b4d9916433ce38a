#include "tarn_check/text_place_check.h"

#include <algorithm>
#include <cstring>

#include "platform/surface.h"
#include "tarn_check/attempt.h"
#include "tarn_check/report.h"
#include "tarn_check/window_places.h"
#include "text/font.h"
#include "text/render.h"

namespace {

// Where a text's ink lands, from the renderer itself drawing it on a blank raster.
// A blank raster holds 0xFF, which no colour draws as; the renderer is run at
// several shifts, so that ink off the raster is seen too, up to a screen away.
struct InkBox {
  bool Any = false;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  void Add(int32_t X, int32_t Y) {
    if (!Any) X1 = X2 = X, Y1 = Y2 = Y, Any = true;
    X1 = std::min(X1, X), X2 = std::max(X2, X), Y1 = std::min(Y1, Y), Y2 = std::max(Y2, Y);
  }
};

bool DrawForInk(const FontUser& U, const std::string& FontName, int16_t X, int16_t Y,
                int32_t ShiftX, int32_t ShiftY, InkBox& Box) {
  std::memset(SurfaceRaster, 0xFF, sizeof SurfaceRaster);
  const auto Stop = Attempt([&] {
    int16_t PX = X, PY = Y, Colour = U.Colour, Attr = 0;
    std::string Name = FontName;
    DrawText(U.Text, PX, PY, Colour, Name, Attr);
  });
  if (Stop) return false;
  for (int32_t RY = 0; RY < RasterHeight; ++RY)
    for (int32_t RX = 0; RX < RasterWidth; ++RX)
      if (SurfaceRaster[RY][RX] != 0xFF) Box.Add(RX - ShiftX, RY - ShiftY);
  return true;
}

std::string RectText(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return "(" + std::to_string(X1) + "," + std::to_string(Y1) + ")-(" + std::to_string(X2) + "," +
         std::to_string(Y2) + ")";
}

}  // namespace

void CheckTextPlace(const FontCheck& F, const FontUser& U) {
  int32_t StartX = U.X;
  if (U.X == -1 || U.X == -2) {
    int32_t Widest = 0;
    Attempt([&] {
      const int16_t Font = OpenFont(F.Name);
      if (Font) Widest = MeasureWidestLine(U.Text, Font);
    });
    StartX = AlignedStartX(U.X, AlignWidth, Widest);
  }
  InkBox Box;
  for (int32_t ShiftY : {0, -480, 480})
    for (int32_t ShiftX : {0, -640, 640}) {
      const bool Plain = ShiftX == 0 && ShiftY == 0;
      const int32_t X = Plain ? U.X : StartX + ShiftX, Y = int32_t(U.Y) + ShiftY;
      // A shifted x of -1 or -2 would be aligned afresh: those views are left out.
      if (!Plain && (X == -1 || X == -2)) continue;
      if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) continue;
      if (!DrawForInk(U, F.Name, int16_t(X), int16_t(Y), ShiftX, ShiftY, Box)) return;
    }
  const StartRect C = ClientFace(U.Window);
  const std::string Window = "window " + std::to_string(U.Window);
  if (!Box.Any) {
    // Either nothing inks, or it lies more than a screen away.
    InkBox Near;
    const int16_t NearX = int16_t(C.X1), NearY = int16_t(C.Y1);
    if (U.X != -1 && U.X != -2 && DrawForInk(U, F.Name, NearX, NearY, 0, 0, Near) && Near.Any)
      Warning(U.TextPlace, "the offsets put " + U.What + " off the screen: it starts at (" +
                               std::to_string(U.X) + "," + std::to_string(U.Y) + "), " + Window +
                               "'s client area at its start-up place is " +
                               RectText(C.X1, C.Y1, C.X2, C.Y2));
    return;
  }
  if (Box.X1 < C.X1 || Box.Y1 < C.Y1 || Box.X2 > C.X2 || Box.Y2 > C.Y2)
    Warning(U.TextPlace, U.What + " runs outside " + Window +
                             "'s client area at the start-up place: its ink covers " +
                             RectText(Box.X1, Box.Y1, Box.X2, Box.Y2) + ", the client area is " +
                             RectText(C.X1, C.Y1, C.X2, C.Y2) +
                             " (text is not clipped to its window)");
}
