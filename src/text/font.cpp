#include "text/font.h"

#include <algorithm>
#include <bit>
#include <new>
#include <string_view>

#include "platform/fatal.h"
#include "platform/files.h"

std::string FontPath(const std::string& FontName) {
  std::string Path = "fonts\\" + FontName;
  if (FontName.find('.') == std::string::npos) Path += ".fnt";
  return Path;
}

int16_t GlyphIndex(uint8_t Code) {
  return Code >= 32 && Code <= 126 ? int16_t(Code - 32) : SubstituteGlyph;
}

bool FontNameStaysInFonts(const std::string& FontName) {
  // The file layer turns "\" into "/", so both separate components.
  auto IsSeparator = [](char C) { return C == '\\' || C == '/'; };
  if (!FontName.empty() && IsSeparator(FontName.front())) return false;
  if (FontName.find(':') != std::string::npos) return false;
  size_t Start = 0;
  while (Start <= FontName.size()) {
    size_t End = Start;
    while (End < FontName.size() && !IsSeparator(FontName[End])) ++End;
    if (FontName.compare(Start, End - Start, "..") == 0) return false;
    Start = End + 1;
  }
  return true;
}

int16_t OpenFont(const std::string& FontName, std::source_location Where) {
  if (!FontNameStaysInFonts(FontName)) FatalStop(ErrBadFileName, Where);
  return OpenFontFile(FontPath(FontName), Where);
}

int16_t OpenFontFile(const std::string& Path, std::source_location Where) {
  const int16_t Font = FreeFileNumber();
  // Nothing is created for a missing font, and an empty one (being saved, or
  // simply empty) stays as it is: Tarn deletes no file.
  if (!OpenBytesIfThere(Path, Font, Where)) return 0;
  if (FileLength(Font, Where) == 0) {
    CloseFile({Font});
    return 0;
  }
  uint8_t Header[2];
  ReadBytes(Font, 2, Header, Where);
  if (Header[0] != uint8_t(FontHeaderWord & 0xFF) || Header[1] != uint8_t(FontHeaderWord >> 8)) {
    CloseFile({Font});
    return 0;
  }
  return Font;
}

GlyphRecord ReadGlyphRecord(int16_t FontFile, int16_t Index, std::source_location Where) {
  SeekByte(FontFile, 8 * int32_t(Index) + 3, Where);
  uint8_t B[8];
  ReadBytes(FontFile, 8, B, Where);
  GlyphRecord R;
  R.Advance = int16_t(uint16_t(B[0] | B[1] << 8));
  R.Rows = int16_t(uint16_t(B[2] | B[3] << 8));
  R.BitmapPos =
      int32_t(uint32_t(B[4]) | uint32_t(B[5]) << 8 | uint32_t(B[6]) << 16 | uint32_t(B[7]) << 24);
  return R;
}

void SeekBitmap(int16_t FontFile, const GlyphRecord& Record, std::source_location Where) {
  SeekByte(FontFile, Record.BitmapPos, Where);
}

void CheckGlyphRows(const GlyphRecord& Record, std::source_location Where) {
  if (Record.Rows < 0 || Record.Rows > MaxGlyphRows) FatalStop(ErrSubscriptOutOfRange, Where);
}

void ReadRowMasks(int16_t FontFile, int16_t Rows, std::vector<uint16_t>& Masks,
                  std::source_location Where) {
  CheckGlyphRows(GlyphRecord{0, Rows, 1}, Where);
  try {
    Masks.resize(size_t(Rows));
  } catch (const std::bad_alloc&) {
    FatalStop(ErrOutOfMemory, Where);
  }
  if (Rows == 0) return;
  // One read for the whole bitmap. The words are little-endian, as the host's
  // are nearly always; on any other host they are decoded in place.
  uint8_t* Bytes = reinterpret_cast<uint8_t*>(Masks.data());
  ReadBytes(FontFile, 2 * int32_t(Rows), Bytes, Where);
  if constexpr (std::endian::native != std::endian::little) {
    for (int16_t R = 0; R < Rows; ++R) {
      const uint8_t Low = Bytes[2 * R], High = Bytes[2 * R + 1];
      Masks[size_t(R)] = uint16_t(Low | High << 8);
    }
  }
}

int16_t ReadRowMasksAt(int16_t FontFile, int32_t Position, int16_t Rows,
                       std::vector<uint16_t>& Masks, std::source_location Where) {
  SeekByte(FontFile, Position, Where);
  // Bytes from Position to the end of the file. A length of INT32_MAX may stand for
  // a longer file: then every row is read.
  const int64_t Length = FileLength(FontFile, Where);
  const int64_t Remaining =
      Length >= INT32_MAX ? 2 * int64_t(Rows) : Length - (int64_t(Position) - 1);
  const int16_t Whole = int16_t(std::clamp<int64_t>(Remaining / 2, 0, Rows));
  const bool Partial = Whole < Rows && Remaining - 2 * int64_t(Whole) == 1;
  ReadRowMasks(FontFile, Whole, Masks, Where);
  // A row whose low byte is the file's last: read on its own, so that the rows
  // before it stay one read that lies wholly inside the file.
  if (!Partial) return Whole;
  uint8_t Tail[2];
  ReadBytes(FontFile, 2, Tail, Where);
  try {
    Masks.push_back(uint16_t(Tail[0] | Tail[1] << 8));
  } catch (const std::bad_alloc&) {
    FatalStop(ErrOutOfMemory, Where);
  }
  return int16_t(Whole + 1);
}
