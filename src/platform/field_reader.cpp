#include "platform/field_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/fatal.h"

namespace {

constexpr int EndOfText = -1;
constexpr uint8_t CtrlZ = 26;

// The next byte, or EndOfText once Ctrl-Z or the last byte has been passed.
int NextByte(TextInput& In) {
  if (In.AtEnd) return EndOfText;
  if (In.Next >= In.Bytes.size() && !(In.Refill && In.Refill(In))) {
    In.AtEnd = true;
    return EndOfText;
  }
  if (In.Bytes[In.Next] == CtrlZ) {
    In.AtEnd = true;
    return EndOfText;
  }
  return In.Bytes[In.Next++];
}

// A NUL has just been taken: the NULs that follow are dropped too, eight bytes at
// a time, window after window, and the holes of a sparse file without a read.
void DropNuls(TextInput& In) {
  for (;;) {
    const uint8_t* At = In.Bytes.data() + In.Next;
    const uint8_t* End = In.Bytes.data() + In.Bytes.size();
    for (uint64_t Word; End - At >= 8; At += 8) {
      std::memcpy(&Word, At, 8);
      if (Word != 0) break;
    }
    while (At < End && *At == 0) ++At;
    In.Next = size_t(At - In.Bytes.data());
    if (At < End || !In.Refill || In.AtEnd) return;
    In.DroppingNuls = true;
    const bool More = In.Refill(In);
    In.DroppingNuls = false;
    if (!More) return;  // NextByte meets the end (or the failed read) itself
  }
}

// Gives back the byte NextByte has just delivered.
void GiveBack(TextInput& In) { --In.Next; }

// A CR has been consumed: an LF right after it belongs to the same line end.
void EndLine(TextInput& In) {
  int C = NextByte(In);
  if (C != EndOfText && C != '\n') GiveBack(In);
}

// After a closing quote or the space that ended a number: the separator that
// follows, if any, belongs to this field.
void FinishField(TextInput& In) {
  int C;
  do C = NextByte(In);
  while (C == ' ');
  if (C == EndOfText || C == ',') return;
  if (C == '\r') return EndLine(In);
  GiveBack(In);
}

bool Append(std::string& Raw, int C) {
  if (Raw.size() >= FieldLimit) return false;
  Raw.push_back(char(C));
  return true;
}

int16_t ScanFieldBytes(TextInput& In, FieldKind Kind, std::string& Raw, bool& Quoted) {
  Raw.clear();
  Quoted = false;
  int C;
  do C = NextByte(In);
  while (C == ' ');
  if (C == EndOfText) return ErrInputPastEnd;

  if (Kind == FieldKind::String && C == '"') {
    Quoted = true;
    while ((C = NextByte(In)) != EndOfText && C != '"')
      if (!Append(Raw, C)) return ErrOutOfStringSpace;
    FinishField(In);
    return 0;
  }

  // A CR right after LFs is taken for part of an LF-ended line and ends nothing.
  bool AfterLf = false;
  for (;; C = NextByte(In)) {
    switch (C) {
      case EndOfText:
      case ',': return 0;
      case ' ':
        if (Kind == FieldKind::Integer) {
          FinishField(In);
          return 0;
        }
        break;
      case '\r':
        if (AfterLf) {
          AfterLf = false;
          continue;
        }
        EndLine(In);
        return 0;
      case '\n':
        AfterLf = true;
        // The number parser skips LFs; a string loses them.
        if (Kind == FieldKind::Integer && !Append(Raw, C)) return ErrOutOfStringSpace;
        continue;
      case 0: DropNuls(In); continue;
    }
    AfterLf = false;
    if (!Append(Raw, C)) return ErrOutOfStringSpace;
  }
}

}  // namespace

// A host read that failed ends the text where it failed; the field fails with it.
int16_t ScanField(TextInput& In, FieldKind Kind, std::string& Raw, bool& Quoted) {
  const int16_t Err = ScanFieldBytes(In, Kind, Raw, Quoted);
  return In.Error ? In.Error : Err;
}

std::string StringFieldValue(std::string_view Raw, bool Quoted) {
  if (Quoted) return std::string(Raw);
  size_t Start = Raw.find_first_not_of(" \t\n");
  if (Start == std::string_view::npos) return "";
  Raw.remove_prefix(Start);
  if (Raw.front() == '"') {
    Raw.remove_prefix(1);
    return std::string(Raw.substr(0, Raw.find('"')));
  }
  size_t Last = Raw.find_last_not_of(' ');
  return std::string(Raw.substr(0, Last + 1));
}

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexDigit(char C) {
  if (IsDigit(C)) return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The nearest integer to Digits x 10^Scale (Digits without leading zeros),
// halves to even; false when it lies beyond 5 digits and so beyond any 16-bit
// value. Works on the digits themselves, so every exponent and every length of
// digit run gives an exact answer without floating point.
bool RoundDecimal(std::string_view Digits, int64_t Scale, int32_t& Magnitude) {
  Magnitude = 0;
  if (Digits.empty()) return true;
  int64_t IntLength = int64_t(Digits.size()) + Scale;  // digits before the point
  if (IntLength > 5) return false;
  if (IntLength < 0) return true;  // below 0.1
  size_t Whole = size_t(IntLength);
  for (size_t I = 0; I < Whole; ++I)
    Magnitude = Magnitude * 10 + (I < Digits.size() ? Digits[I] - '0' : 0);
  if (Whole >= Digits.size()) return true;
  char First = Digits[Whole];
  bool Beyond = Digits.find_first_not_of('0', Whole + 1) != std::string_view::npos;
  if (First > '5' || (First == '5' && (Beyond || Magnitude % 2 == 1))) ++Magnitude;
  return true;
}

bool InRange(int64_t V) { return V >= -32768 && V <= 32767; }

}  // namespace

int16_t ParseIntegerField(std::string_view Raw, int16_t& Value) {
  size_t I = Raw.find_first_not_of(" \t\n");
  if (I == std::string_view::npos) {
    Value = 0;
    return 0;
  }
  int64_t Result = 0;
  bool Fraction = false;  // written with a decimal point or an exponent

  if (Raw[I] == '&') {
    ++I;
    int Base = 8;
    if (I < Raw.size() && (Raw[I] == 'H' || Raw[I] == 'h')) {
      Base = 16;
      ++I;
    } else if (I < Raw.size() && (Raw[I] == 'O' || Raw[I] == 'o')) {
      ++I;
    }
    for (; I < Raw.size(); ++I) {
      int D = HexDigit(Raw[I]);
      if (D < 0 || D >= Base) break;
      // Held just above the 16-bit range, so that any run of digits stays an overflow.
      Result = std::min<int64_t>(Result * Base + D, 1 << 20);
    }
  } else {
    // Tabs and LFs inside a decimal number are passed over.
    auto Peek = [&]() -> char {
      while (I < Raw.size() && (Raw[I] == '\t' || Raw[I] == '\n')) ++I;
      return I < Raw.size() ? Raw[I] : '\0';
    };
    bool Negative = false;
    if (char S = Peek(); S == '+' || S == '-') {
      Negative = S == '-';
      ++I;
    }
    std::string Digits;  // integer and fraction digits, leading zeros dropped
    int64_t Scale = 0;
    bool AnyDigit = false;
    for (char C; IsDigit(C = Peek()); ++I) {
      AnyDigit = true;
      if (!Digits.empty() || C != '0') Digits.push_back(C);
    }
    if (Peek() == '.') {
      Fraction = true;
      ++I;
      for (char C; IsDigit(C = Peek()); ++I) {
        AnyDigit = true;
        --Scale;
        if (!Digits.empty() || C != '0') Digits.push_back(C);
      }
    }
    if (!AnyDigit) {
      Value = 0;
      return 0;
    }
    if (char E = Peek(); E == 'E' || E == 'e' || E == 'D' || E == 'd') {
      Fraction = true;
      ++I;
      bool NegativeExp = false;
      if (char S = Peek(); S == '+' || S == '-') {
        NegativeExp = S == '-';
        ++I;
      }
      // Capped far beyond any field length, so a huge exponent stays huge but finite.
      int64_t Exp = 0;
      for (char C; IsDigit(C = Peek()); ++I) Exp = std::min<int64_t>(Exp * 10 + (C - '0'), 1000000);
      Scale += NegativeExp ? -Exp : Exp;
    }
    int32_t Magnitude;
    bool Fits = RoundDecimal(Digits, Scale, Magnitude);
    Result = Fits ? (Negative ? -int64_t(Magnitude) : Magnitude) : (Negative ? -100000 : 100000);
    Peek();  // a type mark may follow a tab or LF like any other character
  }

  if (I < Raw.size()) {
    char Mark = Raw[I];
    if ((Mark == '%' && (Fraction || !InRange(Result))) || (Mark == '&' && Fraction))
      return ErrTypeMismatch;
  }
  if (!InRange(Result)) return ErrOverflow;
  Value = int16_t(Result);
  return 0;
}
