/*
 * Reads the palette through the desktop's own input calls, with Attempt catching a stop, then
 * reports a table of colours, the components out of range and, last, the field where reading
 * stopped. The file's bytes are fetched separately, to turn field offsets into places a person can
 * find. Output goes wherever Report points, and TextColours has to be filled beforehand, or the
 * table lacks the texts that use each colour.
 */
#include "tarn_check/palette_check.h"

#include <cstdint>
#include <cstdio>

#include "devices/palette.h"
#include "platform/fault_place.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "tarn_check/attempt.h"
#include "tarn_check/line_end_warning.h"
#include "tarn_check/report.h"

std::map<int, std::set<std::string>> TextColours;

namespace {

// What Tarn draws in each colour index, for choosing colours.
const char* ColourRole(int Index) {
  switch (Index) {
    case 0: return "window outlines, separators, \"Files\" label, shutdown dither";
    case 2: return "\"Files\" outer rim";
    case 3: return "dark bevels";
    case 4: return "\"Files\" inner rim";
    case 7: return "light bevels, task band line, drag outline";
    case 14: return "desktop";
    case 15: return "window faces, task band, \"Files\" face";
    default: return "";
  }
}

}  // namespace

void CheckPalette() {
  const std::string Name = "defpal.tcr";
  const std::string Bytes = DataFileBytes(Name);
  const bool LinesRunTogether = CheckLineEnds(Name, Bytes);
  int16_t Values[48] = {};
  int64_t Starts[48] = {};
  // Goes up only once a field's value and start are both stored, so after a stop it is the index
  // of the field that failed.
  int Read = 0;
  bool Opened = false;
  const auto Stop = Attempt([&] {
    OpenInput(Name, 1);  // the number the desktop uses
    Opened = true;
    for (; Read < 48; ++Read) {
      FieldBeingRead = PaletteFieldName(Read);
      Values[Read] = InputInteger(1);
      Starts[Read] = LastFieldStart;
    }
  });
  // With the file never opened there is no field to point at, so the error names the file alone
  // and no table follows.
  if (Stop && !Opened) {
    Error(Name, Quote(*Stop) + ": the desktop stops at start-up");
    return;
  }
  Say(Shown + Name + ": " + std::to_string(Read) + " of 48 fields read");
  Say(std::string("  colour  red green blue  shows as  ") + (Colors ? "        " : "") +
      "field  used for");
  for (int K = 0; K < 16; ++K) {
    // Colour K owns fields 3K to 3K+2: with 7 fields read, colours 0 and 1 are complete and colour
    // 2, which needs 9, is not.
    const bool Complete = 3 * K + 3 <= Read;
    char Text[96];
    std::snprintf(Text, sizeof Text, "  %6d", K);
    std::string Row = Text;
    if (Complete) {
      uint8_t Rgb[3];
      // Keeps the low six bits, so 64 shows as 0 and -1 as 63.
      for (int C = 0; C < 3; ++C) Rgb[C] = uint8_t(Values[3 * K + C] & 63);
      std::snprintf(Text, sizeof Text, "  %3d %5d %4d  #%02X%02X%02X   ", Rgb[0], Rgb[1], Rgb[2],
                    WidenComponent(Rgb[0]), WidenComponent(Rgb[1]), WidenComponent(Rgb[2]));
      Row += Text;
      if (Colors) {
        std::snprintf(Text, sizeof Text, "\x1b[48;2;%d;%d;%dm      \x1b[0m  ",
                      WidenComponent(Rgb[0]), WidenComponent(Rgb[1]), WidenComponent(Rgb[2]));
        Row += Text;
      }
      std::snprintf(Text, sizeof Text, "%-5s",
                    LineColumn(Bytes, SkipSpaces(Bytes, Starts[3 * K])).c_str());
      Row += Text;
    } else {
      Row += "  not read: keeps its start-up colour";
    }
    std::string Uses = ColourRole(K);
    for (const std::string& Who : TextColours[K]) Uses += (Uses.empty() ? "" : ", ") + Who;
    if (!Uses.empty()) Row += "  " + Uses;
    Say(Row.substr(0, Row.find_last_not_of(' ') + 1));
  }
  // Lines that run together make big numbers; the line ends are the mistake then.
  for (int F = 0; F < Read && !LinesRunTogether; ++F)
    if (Values[F] < 0 || Values[F] > 63)
      Warning(FieldPlace(Name, Bytes, Starts[F]),
              PaletteFieldName(F) + " is " + std::to_string(Values[F]) +
                  ": components are 0..63, and this one is taken modulo 64 as " +
                  std::to_string(Values[F] & 63));
  // The failed field's place comes from LastFieldStart, since its entry in Starts was never set.
  if (Stop)
    Error(FieldPlace(Name, Bytes, LastFieldStart),
          Quote(*Stop) + " reading the " + PaletteFieldName(Read) + " (field " +
              std::to_string(Read + 1) + " of 48): the desktop stops at start-up");
}
