/*
 * Builds the bytes of a minimal data folder and drives the main loop with a pointer set by the
 * test. WriteDesktopData puts the palette, two content files and their shared font into the
 * scratch directory, so it must run before StartUp.
 */
#include "support/desktop_fixture.h"

#include "shell/shell.h"

std::string TinyFont(int16_t Advance, const std::vector<uint16_t>& Rows) {
  std::string F;
  auto Word = [&F](uint16_t W) {
    F += char(W & 0xFF);
    F += char(W >> 8);
  };
  // Low byte first, so the file begins with the bytes 0, 1.
  Word(0x0100);
  for (int I = 0; I < 128; ++I) {
    Word(uint16_t(Advance));
    Word(uint16_t(Rows.size()));
    // Positions count from 1: 2 header bytes and 128 * 8 of records make 1026, so the rows begin
    // at 1027.
    Word(1027);  // BitmapPos, low word
    Word(0);     // high word
  }
  for (uint16_t R : Rows) Word(R);
  return F;
}

std::string ContentFile(const std::string& Text, int OffsetX, int OffsetY, int Colour,
                        const std::string& Font) {
  return "Text\r\n\"" + Text + "\"\r\n" + std::to_string(OffsetX) + "\r\n" +
         std::to_string(OffsetY) + "\r\n" + std::to_string(Colour) + "\r\n" + Font + "\r\n";
}

void WriteDesktopData(const ScratchDir& Dir) {
  Dir.Write("defpal.tcr",
            "0,0,0\r\n0,0,42\r\n0,42,0\r\n0,42,42\r\n42,0,0\r\n42,0,42\r\n42,21,0\r\n"
            "42,42,42\r\n21,21,21\r\n21,21,63\r\n21,63,21\r\n21,63,63\r\n63,21,21\r\n"
            "63,21,63\r\n63,63,21\r\n63,63,63\r\n");
  Dir.Write("info.twc", ContentFile("I", 0, 0, 4, "mssans"));
  Dir.Write("app2.twc", ContentFile("A", 0, 0, 1, "mssans"));
  Dir.Write("fonts/mssans.fnt", TinyFont(8, {0x8000}));
}

void Pass(int32_t X, int32_t Y, bool Left) {
  HeadlessPointerX = X;
  HeadlessPointerY = Y;
  HeadlessButtons = Left ? 1 : 0;
  MainLoopPass();
}
