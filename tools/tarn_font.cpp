// tarn-font: Tarn's font files as glyph sheets a person can edit, and back.
//
//   tarn-font dump FILE.fnt              the sheet of a font, on standard output
//   tarn-font build SHEET FILE.fnt       the font of a sheet
//   tarn-font import FONTFILE SIZE SHEET a sheet from any font FreeType reads
//   tarn-font show FILE.fnt OUT.png TEXT [SCALE]
//                                        a specimen drawn by Tarn's own renderer
//
// A sheet is text (font_sheet.h says how it is written). Keep column 0 empty: Tarn
// draws a row 17 pixels wide, its 17th pixel repeating the first.
//
// build lays a font out one way only: the header, the records, then the bitmaps in
// glyph order, each bitmap stored once however many glyphs share it. So dump then
// build gives back a built font byte for byte.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "font_sheet.h"
#include "host/headless/headless.h"
#include "host/linux/help.h"
#include "host/linux/named_files.h"
#include "host/linux/options.h"
#include "host/linux/standard_streams.h"
#include "host/png/png_io.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "text/font.h"
#include "text/render.h"

namespace fs = std::filesystem;

namespace {

struct ToolError {
  std::string Text;
};

[[noreturn]] void Fail(const std::string& Text) { throw ToolError{Text}; }

// A command line the tool cannot take: what was wrong, the usage, exit code 2.
struct UsageError {
  std::string Text;
};

std::string ReadWholeFile(const std::string& Path) {
  std::string Bytes, Why;
  if (!ReadNamedFile(Path, Bytes, Why)) Fail(Why);
  return Bytes;
}

// Every write, the flush to the disk and the close is checked, so that a full disk
// is said as such. A file this call made is removed again when it fails.
void WriteWholeFile(const std::string& Path, const std::string& Bytes) {
  int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const bool Made = Fd >= 0;
  if (!Made && errno == EEXIST) Fd = ::open(Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (Fd < 0) Fail(FileFailure(Path, errno));
  int Failed = 0;
  for (size_t At = 0; At < Bytes.size() && !Failed;) {
    const ssize_t Done = ::write(Fd, Bytes.data() + At, Bytes.size() - At);
    if (Done < 0 && errno == EINTR) continue;
    if (Done <= 0) Failed = Done < 0 ? errno : ENOSPC;
    else At += size_t(Done);
  }
  if (!Failed && ::fsync(Fd) != 0 && errno != EINVAL && errno != EROFS) Failed = errno;
  if (::close(Fd) != 0 && !Failed && errno != EINTR) Failed = errno;
  if (!Failed) return;
  if (Made) ::unlink(Path.c_str());
  Fail(FileFailure(Path, Failed));
}

// ---- Reading a font through Tarn's own reader -----------------------------------

// A scratch working folder, in TMPDIR (else /tmp), holding the font as
// "fonts\font.fnt", so that Tarn opens it exactly as the desktop opens its fonts,
// whatever the file is called.
class FontScratch {
 public:
  explicit FontScratch(const std::string& FontBytes) {
    const char* Tmp = std::getenv("TMPDIR");
    const std::string TmpDir = Tmp && Tmp[0] ? Tmp : "/tmp";
    auto Refuse = [&](int Errno) {
      Fail(FileFailure(TmpDir, Errno) + " (TMPDIR, where tarn-font makes its scratch folder)");
    };
    std::string Templ = (fs::path(TmpDir) / "tarn-font-XXXXXX").string();
    if (!mkdtemp(Templ.data())) Refuse(errno);
    Dir = Templ;
    // The folder to go back to, by a handle: its name may not be known or may change.
    Previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Previous < 0) {
      const int Why = errno;
      Remove();
      Fail(FileFailure(".", Why));
    }
    try {
      if (::mkdir((Dir / "fonts").c_str(), 0700) != 0)
        Fail(FileFailure((Dir / "fonts").string(), errno));
      WriteWholeFile((Dir / "fonts" / "font.fnt").string(), FontBytes);
      if (::chdir(Dir.c_str()) != 0) Fail(FileFailure(Dir.string(), errno));
    } catch (...) {
      Remove();
      ::close(Previous);
      throw;
    }
  }
  ~FontScratch() {
    if (::fchdir(Previous) != 0) {
      // Nowhere to go back to; the scratch folder goes all the same.
    }
    ::close(Previous);
    Remove();
  }
  FontScratch(const FontScratch&) = delete;
  FontScratch& operator=(const FontScratch&) = delete;
  static constexpr const char* Name = "font";

 private:
  void Remove() {
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
  }
  fs::path Dir;
  int Previous = -1;
};

std::string ReadFontBytes(const std::string& Path) {
  std::string Bytes = ReadWholeFile(Path);
  if (Bytes.empty()) Fail(Path + ": empty (a zero-length font draws nothing)");
  return Bytes;
}

GlyphSet ReadFont(const std::string& Path, const std::string& Bytes) {
  GlyphSet Glyphs;
  FontScratch Scratch(Bytes);
  HeadlessReset();
  std::string Doing = "opening it";
  try {
    const int16_t Font = OpenFont(FontScratch::Name);
    if (Font == 0) Fail(Path + ": not a Tarn font (its first two bytes are not 0, 1)");
    Glyphs = ReadOpenFont(Font, Doing);
    CloseAllFiles();
  } catch (const HeadlessStop&) {
    Fail(Path + ": " + Doing + ": Tarn stops with \"" + FatalMessage() + "\"");
  }
  return Glyphs;
}

int Dump(const std::string& Path) {
  const std::string Bytes = ReadFontBytes(Path);
  const GlyphSet Glyphs = ReadFont(Path, Bytes);
  std::cout << FormatSheet(
      Glyphs, {fs::path(Path).filename().string() + ": line height " +
               std::to_string(Glyphs[LineHeightGlyph].Rows.size()) + " (the rows of \"A\")"});
  if (BuildFont(Glyphs) != Bytes)
    std::cerr << "tarn-font: note: " << Path
              << " is not laid out as build lays fonts out; building this sheet gives a font "
                 "that draws the same with other bytes\n";
  return 0;
}

int Build(const std::string& SheetPath, const std::string& OutPath) {
  const GlyphSet Glyphs = ParseSheet(ReadWholeFile(SheetPath), SheetPath);
  WriteWholeFile(OutPath, BuildFont(Glyphs));
  return 0;
}

// ---- Import through FreeType ------------------------------------------------------

struct Bitmap {
  int Left = 0, Top = 0;  // of the ink, from the pen and above the baseline
  int Width = 0, Height = 0;
  std::vector<uint8_t> Ink;  // Width x Height, 1 for ink
  int Advance = 0;
};

int Import(const std::string& FontFile, const std::string& SizeText, const std::string& SheetPath) {
  char* End = nullptr;
  const long Size = std::strtol(SizeText.c_str(), &End, 10);
  if (SizeText.empty() || *End || Size < 4 || Size > 64)
    throw UsageError{"SIZE is a pixel size 4..64, not \"" + SizeText + "\""};
  FT_Library Lib;
  if (FT_Init_FreeType(&Lib)) Fail("FreeType does not start");
  FT_Face Face = nullptr;
  // Every Fail below throws: the face and the library are let go however Import ends.
  struct FreeTypeHeld {
    FT_Library& Lib;
    FT_Face& Face;
    ~FreeTypeHeld() {
      if (Face) FT_Done_Face(Face);
      FT_Done_FreeType(Lib);
    }
  } Held{Lib, Face};
  // What the file system says first: FreeType would only say that it cannot open it.
  if (const int Fd = ::open(FontFile.c_str(), O_RDONLY | O_CLOEXEC); Fd >= 0) ::close(Fd);
  else Fail(FileFailure(FontFile, errno));
  if (FT_New_Face(Lib, FontFile.c_str(), 0, &Face)) {
    Face = nullptr;
    Fail(FontFile + ": FreeType cannot read it");
  }
  if (FT_IS_SCALABLE(Face)) {
    if (FT_Set_Pixel_Sizes(Face, 0, FT_UInt(Size))) Fail(FontFile + ": no such size");
  } else {
    int Best = -1;
    for (int I = 0; I < Face->num_fixed_sizes; ++I)
      if (Face->available_sizes[I].height == Size) Best = I;
    if (Best < 0) {
      std::string Sizes;
      for (int I = 0; I < Face->num_fixed_sizes; ++I)
        Sizes += " " + std::to_string(Face->available_sizes[I].height);
      Fail(FontFile + ": a bitmap font; its sizes are" + Sizes);
    }
    if (FT_Select_Size(Face, Best)) Fail(FontFile + ": cannot select size " + SizeText);
  }

  std::vector<Bitmap> Glyphs(95);
  int Ascent = 0, Descent = 0;
  for (int Code = 32; Code <= 126; ++Code) {
    Bitmap& B = Glyphs[size_t(Code - 32)];
    const FT_UInt Index = FT_Get_Char_Index(Face, FT_ULong(Code));
    if (Index == 0) std::cerr << "tarn-font: note: the font has no glyph for " << Code << "\n";
    if (FT_Load_Glyph(Face, Index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) ||
        (Face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
         FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_MONO)))
      Fail(FontFile + ": cannot render glyph " + std::to_string(Code));
    const FT_GlyphSlot Slot = Face->glyph;
    const FT_Bitmap& Src = Slot->bitmap;
    B.Left = Slot->bitmap_left;
    B.Top = Slot->bitmap_top;
    B.Width = int(Src.width);
    B.Height = int(Src.rows);
    B.Advance = int((Slot->advance.x + 32) >> 6);
    B.Ink.assign(size_t(B.Width * B.Height), 0);
    for (int Y = 0; Y < B.Height; ++Y)
      for (int X = 0; X < B.Width; ++X) {
        const uint8_t* Row = Src.buffer + Y * Src.pitch;
        const bool On = Src.pixel_mode == FT_PIXEL_MODE_MONO ? (Row[X >> 3] & (0x80 >> (X & 7)))
                                                             : Row[X] >= 128;
        B.Ink[size_t(Y * B.Width + X)] = On ? 1 : 0;
      }
    if (B.Height > 0) {
      Ascent = std::max(Ascent, B.Top);
      Descent = std::max(Descent, B.Height - B.Top);
    }
  }
  // The underline lies on the second row from the bottom: keep it below the baseline.
  Descent = std::max(Descent, 2);
  const int Rows = Ascent + Descent;
  if (Rows > MaxGlyphRows) Fail("too tall");

  GlyphSet Sheet(GlyphCount);
  auto Place = [&](int16_t Index, const Bitmap& B) {
    SheetGlyph& G = Sheet[size_t(Index)];
    G.Present = true;
    G.Advance = int16_t(B.Advance);
    G.Rows.assign(size_t(Rows), 0);
    // Column 0 stays empty: a row's 17th pixel repeats its first.
    const int Shift = std::max(1, 1 + B.Left) - B.Left;
    bool Cropped = false;
    for (int Y = 0; Y < B.Height; ++Y)
      for (int X = 0; X < B.Width; ++X) {
        if (!B.Ink[size_t(Y * B.Width + X)]) continue;
        const int Row = Ascent - B.Top + Y, Col = B.Left + Shift + X;
        if (Row < 0 || Row >= Rows || Col > 15) {
          Cropped = true;
          continue;
        }
        G.Rows[size_t(Row)] = uint16_t(G.Rows[size_t(Row)] | (0x8000u >> Col));
      }
    // A proportional face keeps one blank column before the next glyph's ink, which
    // starts at column 1 at the earliest; a fixed-width one keeps its cell.
    int Rightmost = 0;
    for (uint16_t Mask : G.Rows)
      if (Mask) Rightmost = std::max(Rightmost, 15 - std::countr_zero(Mask));
    if (!FT_IS_FIXED_WIDTH(Face) && Index != SpaceGlyph)
      G.Advance = int16_t(std::max<int>(G.Advance, Rightmost + 1));
    if (Cropped)
      std::cerr << "tarn-font: note: " << GlyphLabel(Index) << " cropped to 15 columns\n";
  };
  for (int16_t I = 0; I <= 94; ++I) Place(I, Glyphs[size_t(I)]);

  // The substitute: a hollow box as tall as the capitals, to stand out where the
  // text holds a tab or a code the font has no glyph for.
  const Bitmap& H = Glyphs[size_t('H' - 32)];
  Bitmap Box;
  Box.Height = std::max(3, H.Top);
  Box.Top = Box.Height;
  Box.Width = std::clamp(Glyphs[size_t('n' - 32)].Advance - 2, 3, 14);
  Box.Left = 0;
  Box.Advance = Box.Width + 2;
  Box.Ink.assign(size_t(Box.Width * Box.Height), 0);
  for (int Y = 0; Y < Box.Height; ++Y)
    for (int X = 0; X < Box.Width; ++X)
      Box.Ink[size_t(Y * Box.Width + X)] =
          (Y == 0 || Y == Box.Height - 1 || X == 0 || X == Box.Width - 1) ? 1 : 0;
  Place(SubstituteGlyph, Box);

  const std::string Family = Face->family_name ? Face->family_name : "?";
  const std::string Style = Face->style_name ? Face->style_name : "";
  const std::vector<std::string> Comments = {
      "imported by tarn-font import from " + fs::path(FontFile).filename().string() + " (" +
          Family + " " + Style + ") at " + SizeText + " pixels",
      std::to_string(Rows) + " rows: " + std::to_string(Ascent) + " above the baseline, " +
          std::to_string(Descent) + " below; glyph 127 is a box drawn by the importer"};
  WriteWholeFile(SheetPath, FormatSheet(Sheet, Comments));
  return 0;
}

// ---- Specimens ----------------------------------------------------------------

// The top-left Width x Height of the raster through the default palette, each
// pixel as a Scale x Scale block.
void WriteSpecimen(const std::string& Path, int Width, int Height, int Scale) {
  RgbPicture Picture;
  Picture.Width = Width * Scale;
  Picture.Height = Height * Scale;
  Picture.Rgb.resize(size_t(Picture.Width) * size_t(Picture.Height) * 3);
  for (int Y = 0; Y < Picture.Height; ++Y)
    for (int X = 0; X < Picture.Width; ++X) {
      const uint8_t* Rgb = DefaultPalette[SurfaceRaster[Y / Scale][X / Scale] & 15];
      for (int C = 0; C < 3; ++C)
        Picture.Rgb[(size_t(Y) * size_t(Picture.Width) + size_t(X)) * 3 + size_t(C)] =
            WidenComponent(Rgb[C]);
    }
  std::string Error;
  if (!WritePng(Path, Picture, Error)) Fail(Error);
}

int Show(const std::string& Path, const std::string& OutPath, std::string Text,
         const std::string& ScaleText) {
  char* End = nullptr;
  const long Scale = std::strtol(ScaleText.c_str(), &End, 10);
  if (ScaleText.empty() || *End || Scale < 1 || Scale > 16)
    throw UsageError{"SCALE is a whole number 1..16, not \"" + ScaleText + "\""};
  // A line feed in the argument breaks the line as a carriage return does in Tarn.
  std::replace(Text.begin(), Text.end(), '\n', '\r');
  const std::string Bytes = ReadFontBytes(Path);
  constexpr uint8_t Paper = 15;
  {
    FontScratch Scratch(Bytes);
    HeadlessReset();
    std::memset(SurfaceRaster, Paper, sizeof SurfaceRaster);
    Foreground = 15;
    int16_t X = 4, Y = 4, Colour = 0, Attr = 0;
    std::string Name = FontScratch::Name;
    try {
      DrawText(Text, X, Y, Colour, Name, Attr);
    } catch (const HeadlessStop&) {
      Fail(Path + ": Tarn stops with \"" + FatalMessage() + "\"");
    }
  }
  int Width = 16, Height = 16;
  for (int Y = 0; Y < RasterHeight; ++Y)
    for (int X = 0; X < RasterWidth; ++X)
      if (SurfaceRaster[Y][X] != Paper) {
        Width = std::max(Width, std::min<int>(X + 5, RasterWidth));
        Height = std::max(Height, std::min<int>(Y + 5, RasterHeight));
      }
  WriteSpecimen(OutPath, Width, Height, int(Scale));
  return 0;
}

const char* const UsageText =
    "usage: tarn-font dump FILE.fnt\n"
    "       tarn-font build SHEET FILE.fnt\n"
    "       tarn-font import FONTFILE SIZE SHEET\n"
    "       tarn-font show FILE.fnt OUT.png TEXT [SCALE]\n"
    "       tarn-font --help | --version\n"
    "\n"
    "Turns Tarn's font files into glyph sheets, text a person can edit, and back.\n"
    "\n"
    "  dump FILE.fnt     write the sheet of the font FILE.fnt on standard output,\n"
    "                    read through Tarn's own font reader: a font the desktop\n"
    "                    would stop on is refused, saying at which glyph\n"
    "  build SHEET FILE.fnt\n"
    "                    write the font of the sheet SHEET into FILE.fnt; a dumped\n"
    "                    sheet builds back into the same bytes\n"
    "  import FONTFILE SIZE SHEET\n"
    "                    write a sheet of any font FreeType reads (TrueType, OpenType,\n"
    "                    BDF, PCF...) at SIZE pixels, 4..64, into SHEET, to edit and\n"
    "                    build; glyph 127 becomes a hollow box\n"
    "  show FILE.fnt OUT.png TEXT [SCALE]\n"
    "                    draw TEXT in the font with Tarn's own renderer into the PNG\n"
    "                    picture OUT.png, each pixel SCALE x SCALE (1..16, default 1);\n"
    "                    in TEXT a line feed breaks the line and Tarn's markup\n"
    "                    ($b $u $i $cN $$) works\n"
    "  --help            show this and end\n"
    "  --version         show the version and end\n"
    "\n"
    "A sheet starts with the line \"tarn-font sheet 1\", then for each glyph 32..127\n"
    "a line such as \"glyph 65 'A' advance 7 rows 13\" and that many rows of \"#\"\n"
    "(ink) and \".\" (none), up to 16 pixels wide; lines starting with \";\" are\n"
    "comments. The scratch folder dump and show need goes in TMPDIR (else /tmp).\n"
    "-- ends the options: a TEXT or file after it may start with \"-\".\n"
    "Exit code: 0 when done, 1 when a file cannot be read or written (or is no font\n"
    "or sheet; one line on standard error names it and says why), 2 for a usage\n"
    "error.\n";

// What each command takes, for the message when it is given something else.
struct Command {
  const char* Name;
  size_t Least, Most;  // operands after the command's name
  const char* Takes;
};
constexpr Command Commands[] = {
    {"dump", 1, 1, "FILE.fnt"},
    {"build", 2, 2, "SHEET FILE.fnt"},
    {"import", 3, 3, "FONTFILE SIZE SHEET"},
    {"show", 3, 4, "FILE.fnt OUT.png TEXT [SCALE]"},
};

int Run(const std::vector<std::string>& Args) {
  if (Args.empty()) throw UsageError{"no command: dump, build, import or show"};
  const Command* C = nullptr;
  for (const Command& K : Commands)
    if (Args[0] == K.Name) C = &K;
  if (!C) throw UsageError{"unknown command \"" + Args[0] + "\": dump, build, import or show"};
  if (Args.size() - 1 < C->Least || Args.size() - 1 > C->Most)
    throw UsageError{std::string(C->Name) + " takes " + C->Takes};
  if (Args[0] == "dump") return Dump(Args[1]);
  if (Args[0] == "build") return Build(Args[1], Args[2]);
  if (Args[0] == "import") return Import(Args[1], Args[2], Args[3]);
  return Show(Args[1], Args[2], Args[3], Args.size() == 5 ? Args[4] : "1");
}

}  // namespace

int main(int Argc, char** Argv) {
  OpenClosedStandardStreams();
  const Arguments Given = ReadArguments(std::vector<std::string>(Argv + 1, Argv + Argc),
                                        {{"--help"}, {"-h"}, {"--version"}});
  try {
    if (!Given.Error.empty()) throw UsageError{Given.Error};
    if (Given.Has("--help") || Given.Has("-h")) {
      std::cout << UsageText;
      return 0;
    }
    if (Given.Has("--version")) {
      std::cout << VersionLine("tarn-font");
      return 0;
    }
    return Run(Given.Operands);
  } catch (const UsageError& E) {
    return UsageFailure("tarn-font", E.Text);
  } catch (const ToolError& E) {
    std::cerr << "tarn-font: " << E.Text << "\n";
    return 1;
  } catch (const SheetError& E) {
    std::cerr << "tarn-font: " << E.Text << "\n";
    return 1;
  }
}
