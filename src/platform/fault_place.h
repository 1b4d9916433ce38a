// Where in a data file something lies, said as a person finds it in an editor,
// and the line a fatal stop adds for the person who started Tarn: which data file
// the fault lies in and, for a field, where and which. tarn-check names places
// the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The data folder as the person named it (--data DIR) or as Tarn found it for them
// (the shipped data, their own desktop); "" when Tarn runs in the working directory
// it was started in. The line that says where a fault lies names files inside it,
// so that a person who started Tarn elsewhere (from the menu, say) knows which
// desktop is broken.
extern std::string NamedDataFolder;

// The field its reader reads next, in the reader's words ("y offset", "green of
// colour 1"); the content reader and the palette loader set it before each read.
extern std::string FieldBeingRead;

// A byte string as a person can read it on one line: CR, LF, tab and the double
// quote as \r \n \t \", other bytes outside 32..126 as \xNN.
std::string Escaped(const std::string& Bytes);

// "LINE:COLUMN" of a byte offset, lines counted as an editor shows them: an LF, or
// a CR not followed by LF, ends a line.
std::string LineColumn(const std::string& Bytes, int64_t Offset);
// Where a field that starts at Offset shows: past the spaces the reader skips.
int64_t SkipSpaces(const std::string& Bytes, int64_t Offset);
// "NAME:LINE:COLUMN" of the field that starts at Offset.
std::string FieldPlace(const std::string& Name, const std::string& Bytes, int64_t Offset);

// "LINE:COLUMN" of the field that starts at Offset in the data file of that name,
// as FieldPlace gives it, read from the host through a small buffer however far
// into the file the field lies.
std::string FieldLineColumnInFile(const std::string& Name, int64_t Offset);

// The bytes of a data file, by the name Tarn opens it under, read from the host only
// to say where something in it is: "" when it is no regular file or cannot be read.
std::string DataFileBytes(const std::string& Name);

// The line that says where the fault of a fatal stop with this error number lies,
// from what the file layer was last doing:
//   tarn: app2.twc:4:1: reading the y offset: Overflow      a field
//   tarn: app2.twc:3:1: the x offset and window 2's place   a value made from one
//     leave 16 bits: Overflow
//   tarn: defpal.tcr: File not found in /home/a: ...        a missing file, with the
//                                                           folder looked in and the way out
//   tarn: fonts/fixed.fnt: Bad record number                anything else in a file
// With a NamedDataFolder each file is named inside it (tarn: mine/app2.twc:4:1: ...,
// tarn: mine/defpal.tcr: File not found in the data folder mine: ...).
// "" when the fault lies in no data file (the display, say).
std::string FaultPlaceLine(int16_t ErrorNumber);
