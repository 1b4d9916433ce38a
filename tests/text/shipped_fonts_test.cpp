#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/tarn_test.h"
#include "text/font.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ShippedFontNames() {
  std::vector<std::string> Names;
  for (const auto& E : fs::directory_iterator(SourceDir() / "data" / "fonts"))
    if (E.path().extension() == ".fnt") Names.push_back(E.path().stem().string());
  return Names;
}

struct Glyph {
  GlyphRecord Record;
  std::vector<uint16_t> Rows;
};

// The glyphs 32..126 and 127 of a shipped font, read as the desktop reads them.
std::vector<Glyph> ReadShipped(const std::string& Name) {
  std::vector<Glyph> Out;
  const int16_t Font = OpenFont(Name);
  EXPECT_NE(Font, 0) << Name;
  if (Font == 0) return Out;
  for (int16_t I = 0; I < GlyphCount; ++I) {
    if (I > 94 && I != SubstituteGlyph) continue;
    Glyph G{ReadGlyphRecord(Font, I), {}};
    SeekBitmap(Font, G.Record);
    ReadRowMasks(Font, G.Record.Rows, G.Rows);
    Out.push_back(G);
  }
  CloseAllFiles();
  return Out;
}

TEST(ShippedFonts, EveryGlyphIsThereAtOneHeightAndDrawsCleanly) {
  ResetTarn();
  ScratchDir Dir;
  Dir.CopyShippedData();
  const auto Names = ShippedFontNames();
  ASSERT_GE(Names.size(), 3u);
  for (const std::string& Name : Names) {
    const auto Glyphs = ReadShipped(Name);
    ASSERT_EQ(Glyphs.size(), 96u) << Name;
    const int16_t Height = Glyphs[LineHeightGlyph].Record.Rows;
    for (size_t I = 0; I < Glyphs.size(); ++I) {
      const Glyph& G = Glyphs[I];
      const int Code = I == 95 ? 127 : int(I) + 32;
      // One height, so that lines and underlines (row Rows - 2) line up.
      EXPECT_EQ(G.Record.Rows, Height) << Name << " glyph " << Code;
      EXPECT_GE(G.Record.BitmapPos, GlyphTableEnd + 1) << Name << " glyph " << Code;
      bool Ink = false;
      for (uint16_t Mask : G.Rows) {
        Ink = Ink || Mask != 0;
        // A row is drawn 17 pixels wide, its last pixel repeating the first.
        EXPECT_EQ(Mask & 0x8000, 0) << Name << " glyph " << Code << " inks column 0";
      }
      if (Code != 32) {
        EXPECT_TRUE(Ink) << Name << " glyph " << Code << " is blank";
        EXPECT_GT(G.Record.Advance, 0) << Name << " glyph " << Code;
      }
    }
    // The underline row lies below the baseline: capitals leave it clear.
    for (char C : std::string("AHEx"))
      EXPECT_EQ(Glyphs[size_t(C - 32)].Rows[size_t(Height - 2)], 0) << Name << " " << C;
  }
}

TEST(ShippedFonts, TheDesktopFontFitsItsButtonAndTitleBars) {
  ResetTarn();
  ScratchDir Dir;
  Dir.CopyShippedData();
  const auto Glyphs = ReadShipped("mssans");
  ASSERT_EQ(Glyphs.size(), 96u);
  const int16_t Height = Glyphs[LineHeightGlyph].Record.Rows;
  // Title text starts at y1 + 2 on a face that ends at y1 + 16.
  EXPECT_GE(Height, 11);
  EXPECT_LE(Height, 15);
  // Proportional: an "i" is narrower than an "m".
  EXPECT_LT(Glyphs['i' - 32].Record.Advance, Glyphs['m' - 32].Record.Advance);
}

}  // namespace
