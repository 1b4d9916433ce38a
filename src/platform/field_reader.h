// The text field reader: one field at a time from the bytes of an input file, and
// the rules that turn a field into a string or a 16-bit integer. Nothing here
// touches the host; failures come back as error numbers for the caller to report.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest field that fits a string.
constexpr size_t FieldLimit = 32767;

// An input file's text as the reader sees it: a window of its bytes, Bytes[0] being
// the byte at offset WindowStart. When the window is used up, Refill (given by the
// file layer; null when Bytes holds the whole text) brings the next bytes, keeping
// the last one delivered so that it can be given back; it returns false at the
// file's end, or with Error set when the host read failed. AtEnd is set on meeting
// Ctrl-Z or on trying to read past the last byte; from then on no byte is delivered.
struct TextInput {
  std::vector<uint8_t> Bytes;
  size_t Next = 0;
  bool AtEnd = false;
  int64_t WindowStart = 0;
  bool (*Refill)(TextInput& In) = nullptr;
  int Source = -1;    // what Refill reads from
  int16_t Error = 0;  // the error number of a failed read
  // Set while the reader drops a run of NULs: Refill may then pass over the
  // file's holes (the unwritten parts of a sparse file, which read as NULs)
  // without reading them.
  bool DroppingNuls = false;
};

// The 0-based offset in its file of the next byte the reader will look at.
inline int64_t TextOffset(const TextInput& In) { return In.WindowStart + int64_t(In.Next); }

enum class FieldKind : uint8_t { String, Integer };

// Reads the next field into Raw. Quoted is set when the field was a quoted
// string (InputString only), whose raw text is its value as it stands.
// Returns 0, ErrInputPastEnd, ErrOutOfStringSpace or the error of a failed read.
int16_t ScanField(TextInput& In, FieldKind Kind, std::string& Raw, bool& Quoted);

// The value of a string field.
std::string StringFieldValue(std::string_view Raw, bool Quoted);

// The value of an integer field; a field without a number gives 0. Returns 0,
// ErrOverflow or ErrTypeMismatch; Value is set only on success.
int16_t ParseIntegerField(std::string_view Raw, int16_t& Value);
