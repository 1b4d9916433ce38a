/*
 * Writes a small text file, opens it as file 1 and reads it field by field with InputString and
 * InputInteger, checking the values and the message of the fatal stop that a bad or absent field
 * ends in. The ScanCases table holds the syntax and one test runs it; the others take the end of
 * the file, the longest field and the number of host calls. Reads expected to stop run inside
 * RunToStop, and values kept from them go to variables outside its lambda, where they outlast the
 * stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/tarn_test.h"

namespace {

using namespace std::string_literals;

// A text file, the fields read from it in order ('S' InputString, 'I'
// InputInteger) with the value of each, and the message of the fatal report
// that the read after the last value ends with, if any.
struct ScanCase {
  const char* Name;
  // A std::string, so that NUL bytes can stand in it; a literal with a NUL inside needs the s
  // suffix, or it would end at the first one.
  std::string Bytes;
  // One letter a read. A case with an Error has one letter more than Values, for the read that
  // stops; the others have as many letters as values.
  std::string Kinds;
  std::vector<std::string> Values;
  const char* Error = nullptr;
};

// A half rounds to the even neighbour: 2.5 gives 2 and 3.5 gives 4. So 32767.5 becomes 32768 and
// overflows, while -32768.5 becomes -32768 and fits. A percent mark judges the number as written,
// so 40000% is a type mismatch where 40000& overflows. Spaces at the end of the file are no field,
// but a run of NULs there is one and reads as the integer 0. The byte after \x1A stands in a
// literal of its own, because a hex escape would take a following c or 7 with it.
const ScanCase ScanCases[] = {
    // Line ends.
    {"LF alone joins numbers", "63\n0", "II", {"630"}, "Input past end of file"},
    {"LF alone joins strings", "ab\ncd\n", "SS", {"abcd"}, "Input past end of file"},
    {"LF then CR ends nothing", "ab\n\rcd\r\nef", "SS", {"abcd", "ef"}},
    {"CR LF ends a field", "12\r\n34\r\n", "III", {"12", "34"}, "Input past end of file"},
    {"CR alone gives the next byte back", "1\r2", "II", {"1", "2"}},
    {"empty line", "1\r\n\r\n2", "III", {"1", "0", "2"}},
    {"empty line as a string", "a\r\n\r\nb", "SSS", {"a", "", "b"}},
    // Separators.
    {"two commas as numbers", "1,,3", "III", {"1", "0", "3"}},
    {"two commas as strings", "a,,c", "SSS", {"a", "", "c"}},
    {"space ends a number", "12 34 , 56\r\n7", "IIII", {"12", "34", "56", "7"}},
    {"space does not end a string", "12 34,56", "SS", {"12 34", "56"}},
    {"string after a number and its space", "1 x", "IS", {"1", "x"}},
    {"only spaces left", "7,   ", "II", {"7"}, "Input past end of file"},
    {"nothing at all", "", "S", {}, "Input past end of file"},
    {"NUL bytes dropped", "a\0b,1\0002"s, "SI", {"ab", "12"}},
    // Runs of NUL longer than the reader's window, inside and after a field.
    {"NUL run inside a string", "ab" + std::string(40000, '\0') + "cd,e", "SS", {"abcd", "e"}},
    {"NUL run inside a number", "1" + std::string(40000, '\0') + "2\r\n3", "II", {"12", "3"}},
    {"NUL run up to the end",
     "7," + std::string(40000, '\0'),
     "III",
     {"7", "0"},
     "Input past end of file"},
    {"NUL run before Ctrl-Z",
     "ab" + std::string(20000, '\0') +
         "\x1A"
         "cd",
     "SS",
     {"ab"},
     "Input past end of file"},
    {"NUL run after LFs keeps the CR dropped",
     "a\n" + std::string(20000, '\0') + "\rb\r\nc",
     "SS",
     {"ab", "c"}},
    {"NULs in a quote are its own", "\"a\0b\""s, "S", {"a\0b"s}},
    // Strings.
    {"quoted with commas and line breaks", "\"a, b\r\nc \",next\r\n", "SS", {"a, b\r\nc ", "next"}},
    {"quoted keeps its spaces", "  \"  x  \"  ,y", "SS", {"  x  ", "y"}},
    {"after a closing quote", "\"ab\"  \r\n\"cd\"ef", "SSS", {"ab", "cd", "ef"}},
    {"quote left open to the end", "\"abc", "SS", {"abc"}, "Input past end of file"},
    {"unquoted trimmed, trailing tab kept", "  \tab c \t  ,x", "SS", {"ab c \t", "x"}},
    {"quote after a leading tab", "\t\"ab\" c,d", "SS", {"ab", "d"}},
    // Ctrl-Z.
    {"Ctrl-Z hides the rest",
     "5,6\x1A"
     "7,8",
     "III",
     {"5", "6"},
     "Input past end of file"},
    {"Ctrl-Z inside a quote",
     "\"ab\x1A"
     "cd\"",
     "SS",
     {"ab"},
     "Input past end of file"},
    // Integer forms.
    {"digits then letters, letters, quoted", "12ab,ab,\"7\"", "III", {"12", "0", "0"}},
    {"hexadecimal and octal", "&HFF,&o17,&17,&h7fff", "IIII", {"255", "15", "15", "32767"}},
    {"hexadecimal beyond 16 bits", "&HFFFFFFFFFFFFFFFFFFFF", "I", {}, "Overflow"},
    {"exponents", "1E2,1d2,2.5e+1,100E-2,1E", "IIIII", {"100", "100", "25", "1", "1"}},
    {"tabs and LFs inside a number", "1\t2,-\t3,4\n.6", "III", {"12", "-3", "5"}},
    {"lowest", "-32768", "I", {"-32768"}},
    {"one past the highest", "32768", "I", {}, "Overflow"},
    {"one below the lowest", "-32769", "I", {}, "Overflow"},
    {"rounds to even",
     "2.5,3.5,-2.5,0.5,2.51,.6,-0.4",
     "IIIIIII",
     {"2", "4", "-2", "0", "3", "1", "0"}},
    {"rounds past the highest", "32767.5", "I", {}, "Overflow"},
    {"rounds to the lowest", "-32768.5", "I", {"-32768"}},
    {"huge exponent", "1E999999999999999999", "I", {}, "Overflow"},
    {"huge negative exponent", "1E-999999999999999999,0E99999", "II", {"0", "0"}},
    {"long digit run", "1"s + std::string(400, '0'), "I", {}, "Overflow"},
    {"long run of leading zeros", std::string(400, '0') + "7", "I", {"7"}},
    // Type marks.
    {"marks accepted",
     "1!,1#,1%,1&,1.5!,2.5#,-32768%,&HFF%,&HFF&",
     "IIIIIIIII",
     {"1", "1", "1", "1", "2", "2", "-32768", "255", "255"}},
    {"percent on a fraction", "1.5%", "I", {}, "Type mismatch"},
    {"percent on an exponent", "1E2%", "I", {}, "Type mismatch"},
    {"percent beyond 16 bits", "40000%", "I", {}, "Type mismatch"},
    {"percent after a bare point", "1.%", "I", {}, "Type mismatch"},
    {"ampersand on a fraction", "2.0&", "I", {}, "Type mismatch"},
    {"ampersand beyond 16 bits", "40000&", "I", {}, "Overflow"},
    {"exclamation beyond 16 bits", "40000!", "I", {}, "Overflow"},
};

TEST(FieldReader, ReadsFieldsAsWritten) {
  for (const ScanCase& C : ScanCases) {
    SCOPED_TRACE(C.Name);
    ResetTarn();
    ScratchDir Dir;
    Dir.Write("f.txt", C.Bytes);
    std::vector<std::string> Got;
    auto Code = RunToStop([&] {
      OpenInput("f.txt", 1);
      // A stop leaves this loop at the read that fails, so Got then holds just the values before
      // it.
      for (char Kind : C.Kinds)
        Got.push_back(Kind == 'S' ? InputString(1) : std::to_string(InputInteger(1)));
    });
    EXPECT_EQ(Got, C.Values);
    if (C.Error) {
      ASSERT_TRUE(Code) << "no stop";
      EXPECT_EQ(*Code, 0);
      EXPECT_EQ(LastFatalMessage(), C.Error);
    } else {
      EXPECT_FALSE(Code) << LastFatalMessage();
    }
  }
}

TEST(FieldReader, ReadPastTheEndStopsAndClosesTheFile) {
  for (char Kind : {'S', 'I'}) {
    SCOPED_TRACE(Kind);
    ResetTarn();
    ScratchDir Dir;
    // The literal is split so that the hex escape ends at 1A; the 2 behind the Ctrl-Z must not be
    // read.
    Dir.Write("f.txt",
              "1\x1A"
              "2");
    OpenInput("f.txt", 1);
    EXPECT_EQ(InputInteger(1), 1);
    // The arms return a string and an integer; casting both to void gives the conditional one
    // type.
    auto Code = RunToStop([Kind] { Kind == 'S' ? (void)InputString(1) : (void)InputInteger(1); });
    ASSERT_TRUE(Code);
    EXPECT_EQ(*Code, 0);
    EXPECT_EQ(LastFatalMessage(), "Input past end of file");
    // The test does not close the file itself, so the stop must have done it.
    EXPECT_FALSE(FileIsOpen(1));
  }
}

// A field may hold 32767 bytes of text and no more. The limit is on the text, not on its value:
// 32768 zeros stop an integer read although they would make 0.
TEST(FieldReader, FieldLongerThanAStringStops) {
  const struct {
    std::string Bytes;
    char Kind;
    const char* Error;
  } Cases[] = {
      {std::string(32767, 'a') + ",b", 'S', nullptr},
      {std::string(32768, 'a'), 'S', "Out of string space"},
      {"\"" + std::string(32768, ' ') + "\"", 'S', "Out of string space"},
      {std::string(32768, '0'), 'I', "Out of string space"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Bytes.size());
    ResetTarn();
    ScratchDir Dir;
    Dir.Write("f.txt", C.Bytes);
    std::string Value;
    auto Code = RunToStop([&] {
      OpenInput("f.txt", 1);
      Value = C.Kind == 'S' ? InputString(1) : std::to_string(InputInteger(1));
    });
    if (C.Error) {
      ASSERT_TRUE(Code);
      EXPECT_EQ(LastFatalMessage(), C.Error);
    } else {
      ASSERT_FALSE(Code) << LastFatalMessage();
      // These values belong to the one case without an Error; another passing case would need its
      // own. Reading b shows that the longest field took its comma with it and left the next field
      // whole.
      EXPECT_EQ(Value, std::string(32767, 'a'));
      EXPECT_EQ(InputString(1), "b");
    }
  }
}

TEST(FieldReader, ReadingASmallFileCostsFewHostCalls) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("info.twc", "\"Text\",\"Hello, world $bbold$b\",10,20,15,\"mssans\"\r\n");
  // FileHostCalls is a running total, so only the difference counts. A host read for each of the
  // six fields, with the open and the close, would make 8 and break the limit of 4.
  uint64_t Before = FileHostCalls;
  OpenInput("info.twc", 1);
  InputString(1);
  InputString(1);
  for (int I = 0; I < 3; ++I) InputInteger(1);
  InputString(1);
  CloseFile({1});
  // Open, fstat, one read, close.
  EXPECT_LE(FileHostCalls - Before, 4u);
}

}  // namespace
