// The page's font editor's half in wasm: tarn-font's sheets and builder, Tarn's own
// font reader and text renderer, on the headless host and the module's memory file
// system. The page keeps the glyphs it edits as a list of numbers (Packed below),
// and every font it saves is built from their sheet here, as tarn-font build
// builds it. Each call leaves its result in one answer buffer: bytes, or the
// sentence that says why it was refused.
//
// Packed glyphs: for each glyph 32..126 and then the substitute, its advance, its
// row count and then that many row masks (bit 15 the leftmost pixel), as int32s.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "font_sheet.h"
#include "host/headless/headless.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "text/font.h"
#include "text/render.h"

namespace {

std::string Answer;

// The font the page is looking at, where the desktop would look for one: the
// working folder's fonts/font.fnt.
constexpr const char* FontName = "font";
constexpr const char* FontFile = "/work/fonts/font.fnt";

int Refuse(const std::string& Why) {
  Answer = Why;
  return 1;
}

bool PutFont(const uint8_t* Bytes, int Length) {
  ::mkdir("/work", 0700);
  ::mkdir("/work/fonts", 0700);
  std::FILE* F = std::fopen(FontFile, "wb");
  if (!F) return false;
  const bool Written = std::fwrite(Bytes, 1, size_t(Length), F) == size_t(Length);
  return std::fclose(F) == 0 && Written && ::chdir("/work") == 0;
}

// Text drawn by Tarn's text renderer at the raster's top left, in colour 0 on colour
// 15, in the font FontPageUse gave: the answer is the Width x Height pixels there.
int DrawnAnswer(const std::string& Text, int Width, int Height) {
  HeadlessReset();
  std::memset(SurfaceRaster, 15, sizeof SurfaceRaster);
  int16_t X = 0, Y = 0, Colour = 0, Attr = 0;
  std::string Name = FontName;
  try {
    DrawText(Text, X, Y, Colour, Name, Attr);
  } catch (const HeadlessStop&) {
    CloseAllFiles();
    return Refuse("Tarn stops with \"" + FatalMessage() + "\"");
  }
  Answer.clear();
  for (int R = 0; R < Height; ++R)
    Answer.append(reinterpret_cast<const char*>(SurfaceRaster[R]), size_t(Width));
  return 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* FontPageAnswer() { return Answer.data(); }
EMSCRIPTEN_KEEPALIVE int FontPageAnswerLength() { return int(Answer.size()); }

// The glyphs of a font file through Tarn's font reader: the answer is them packed,
// or, refused, what the desktop would stop on.
EMSCRIPTEN_KEEPALIVE int FontPageRead(const uint8_t* Bytes, int Length) {
  if (Length == 0) return Refuse("empty (a zero-length font draws nothing)");
  if (!PutFont(Bytes, Length)) return Refuse("the page has no room to read it");
  HeadlessReset();
  std::string Doing = "opening it";
  GlyphSet Glyphs;
  try {
    const int16_t Font = OpenFont(FontName);
    if (Font == 0) return Refuse("not a Tarn font (its first two bytes are not 0, 1)");
    Glyphs = ReadOpenFont(Font, Doing);
    CloseAllFiles();
  } catch (const HeadlessStop&) {
    CloseAllFiles();
    return Refuse(Doing + ": Tarn stops with \"" + FatalMessage() + "\"");
  }
  std::vector<int32_t> Packed;
  for (int16_t I : UsedGlyphs()) {
    const SheetGlyph& G = Glyphs[size_t(I)];
    Packed.push_back(G.Advance);
    Packed.push_back(int32_t(G.Rows.size()));
    for (uint16_t Mask : G.Rows) Packed.push_back(Mask);
  }
  Answer.assign(reinterpret_cast<const char*>(Packed.data()), Packed.size() * sizeof(int32_t));
  return 0;
}

// The sheet of packed glyphs (Count int32s), with one comment line: the answer is
// its text.
EMSCRIPTEN_KEEPALIVE int FontPageSheet(const int32_t* Packed, int Count, const char* Comment) {
  GlyphSet Glyphs(GlyphCount);
  int At = 0;
  for (int16_t I : UsedGlyphs()) {
    if (At + 2 > Count) return Refuse("the glyphs end early");
    SheetGlyph& G = Glyphs[size_t(I)];
    G.Present = true;
    G.Advance = int16_t(Packed[At]);
    const int Rows = Packed[At + 1];
    At += 2;
    if (Rows < 0 || Rows > MaxGlyphRows || At + Rows > Count) return Refuse("the glyphs end early");
    for (int R = 0; R < Rows; ++R) G.Rows.push_back(uint16_t(Packed[At + R]));
    At += Rows;
  }
  std::vector<std::string> Comments;
  if (Comment && Comment[0]) Comments.push_back(Comment);
  Answer = FormatSheet(Glyphs, Comments);
  return 0;
}

// The font file of a sheet named Name, as tarn-font build makes it: the answer is
// its bytes, or, refused, "NAME:LINE: what is wrong".
EMSCRIPTEN_KEEPALIVE int FontPageBuild(const char* Sheet, int Length, const char* Name) {
  try {
    Answer = BuildFont(ParseSheet(std::string(Sheet, size_t(Length)), Name));
  } catch (const SheetError& E) {
    return Refuse(E.Text);
  }
  return 0;
}

// The font the glyphs are drawn in by FontPageDraw.
EMSCRIPTEN_KEEPALIVE int FontPageUse(const uint8_t* Bytes, int Length) {
  return PutFont(Bytes, Length) ? 0 : Refuse("the page has no room to draw it");
}

// Code (32..127) drawn by Tarn's text renderer at the raster's top left, in colour 0
// on colour 15: the answer is the Width x Height pixels there, a byte each.
EMSCRIPTEN_KEEPALIVE int FontPageDraw(int Code, int Width, int Height) {
  if (Width < 1 || Width > RasterWidth || Height < 1 || Height > RasterHeight)
    return Refuse("no such picture size");
  // "$" starts the renderer's markup: "$$" is the dollar sign itself.
  return DrawnAnswer(Code == '$' ? "$$" : std::string(1, char(Code)), Width, Height);
}

// Text (raw bytes, the renderer's markup read as in a content file) drawn as
// FontPageDraw draws one glyph: the preview line the person types.
EMSCRIPTEN_KEEPALIVE int FontPageDrawText(const char* Bytes, int Length, int Width, int Height) {
  if (Width < 1 || Width > RasterWidth || Height < 1 || Height > RasterHeight || Length < 0)
    return Refuse("no such picture size");
  return DrawnAnswer(std::string(Bytes, size_t(Length)), Width, Height);
}

}  // extern "C"
