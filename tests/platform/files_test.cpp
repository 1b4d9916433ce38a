#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/fatal.h"
#include "platform/files.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

// The bytes ReadBytes delivers, as a string.
std::string Bytes(int16_t FileNumber, int32_t Count) {
  std::string Out(size_t(Count), '\x55');
  ReadBytes(FileNumber, Count, reinterpret_cast<uint8_t*>(Out.data()));
  return Out;
}

using namespace std::string_literals;

// One use of the file layer in a scratch directory holding "abc.txt" ("ABC"),
// "two.txt" ("1,2") and the directory "sub" with "f.txt" ("x"). Body checks what
// it returns; Error is the message the run stops with ("" when it returns).
struct FileCase {
  const char* Name;
  std::function<void(const ScratchDir&)> Body;
  const char* Error;
};

const FileCase FileCases[] = {
    // Numbers.
    {"smallest free number",
     [](const ScratchDir&) {
       EXPECT_EQ(FreeFileNumber(), 1);
       OpenInput("abc.txt", 1);
       OpenInput("abc.txt", 3);
       EXPECT_EQ(FreeFileNumber(), 2);
       CloseFile({1});
       EXPECT_EQ(FreeFileNumber(), 1);
     },
     ""},
    {"closing numbers not open does nothing",
     [](const ScratchDir&) {
       OpenInput("abc.txt", 2);
       CloseFile({1, 0, -4, 256, 3});
       CloseAllFiles();
       CloseAllFiles();
       EXPECT_FALSE(FileIsOpen(2));
       CloseFile({2});
     },
     ""},
    {"number 0", [](const ScratchDir&) { OpenInput("abc.txt", 0); }, "Bad file name or number"},
    {"number 256", [](const ScratchDir&) { OpenBytes("abc.txt", 256); }, "Bad file name or number"},
    {"number in use",
     [](const ScratchDir&) {
       OpenBytes("abc.txt", 255);
       OpenInput("two.txt", 255);
     },
     "File already open"},
    {"read from a number not open", [](const ScratchDir&) { InputString(4); },
     "Bad file name or number"},
    {"bytes from a number not open", [](const ScratchDir&) { Bytes(4, 1); },
     "Bad file name or number"},
    {"length of a number out of range", [](const ScratchDir&) { FileLength(-1); },
     "Bad file name or number"},

    // Names, checked before the number.
    {"empty name", [](const ScratchDir&) { OpenInput("", 300); }, "Bad file name or number"},
    {"wildcard", [](const ScratchDir&) { OpenInput("a*.txt", 300); }, "Bad file name"},
    {"colon past a drive letter", [](const ScratchDir&) { OpenBytes("ab:c", 1); }, "Bad file name"},
    {"plus", [](const ScratchDir&) { OpenBytes("a+b", 1); }, "Bad file name"},
    {"control character", [](const ScratchDir&) { OpenInput("a\tb", 1); }, "Bad file name"},
    {"drive letter and backslashes",
     [](const ScratchDir&) {
       OpenInput("c:sub\\f.txt", 1);
       EXPECT_EQ(InputString(1), "x");
     },
     ""},

    // Host refusals.
    {"missing file", [](const ScratchDir&) { OpenInput("none.txt", 1); }, "File not found"},
    {"missing directory for input", [](const ScratchDir&) { OpenInput("nodir\\f.txt", 1); },
     "Path not found"},
    {"missing directory for bytes", [](const ScratchDir&) { OpenBytes("nodir\\f.fnt", 1); },
     "Path not found"},
    {"a file used as a directory", [](const ScratchDir&) { OpenInput("abc.txt\\f.txt", 1); },
     "Path not found"},
    {"directory for input", [](const ScratchDir&) { OpenInput("sub", 1); },
     "Path/File access error"},
    {"directory for bytes", [](const ScratchDir&) { OpenBytes("sub", 1); },
     "Path/File access error"},

    // Modes.
    {"field from a byte-access file",
     [](const ScratchDir&) {
       OpenBytes("two.txt", 1);
       InputInteger(1);
     },
     "Bad file mode"},
    {"bytes from an input file",
     [](const ScratchDir&) {
       OpenInput("abc.txt", 1);
       Bytes(1, 1);
     },
     "Bad file mode"},

    // Byte access.
    {"bytes at positions, zeros past the end",
     [](const ScratchDir&) {
       OpenBytes("abc.txt", 1);
       EXPECT_EQ(FileLength(1), 3);
       EXPECT_EQ(Bytes(1, 2), "AB");
       EXPECT_EQ(Bytes(1, 2), "C\0"s);  // advanced by the one byte there was
       EXPECT_EQ(Bytes(1, 1), "\0"s);
       SeekByte(1, 2);
       EXPECT_EQ(FileLength(1), 3);  // the length leaves the position alone
       EXPECT_EQ(Bytes(1, 1), "B");
       SeekByte(1, 100);
       EXPECT_EQ(Bytes(1, 3), "\0\0\0"s);
       SeekByte(1, 3);
       EXPECT_EQ(Bytes(1, 1), "C");
     },
     ""},
    {"seek to 0",
     [](const ScratchDir&) {
       OpenBytes("abc.txt", 1);
       SeekByte(1, 0);
     },
     "Bad record number"},
    {"seek below 0",
     [](const ScratchDir&) {
       OpenBytes("abc.txt", 1);
       SeekByte(1, -7);
     },
     "Bad record number"},
    // Tarn writes no file: byte access creates nothing.
    {"missing file for bytes",
     [](const ScratchDir& D) {
       struct Guard {
         const ScratchDir& D;
         ~Guard() { EXPECT_FALSE(fs::exists(D.Path() / "sub/new.fnt")); }
       } NotCreated{D};
       OpenBytes("sub\\new.fnt", 1);
     },
     "File not found"},
    {"same file under two numbers",
     [](const ScratchDir&) {
       OpenInput("two.txt", 1);
       OpenInput("two.txt", 2);
       EXPECT_EQ(InputInteger(1), 1);
       EXPECT_EQ(InputInteger(2), 1);
       EXPECT_EQ(InputInteger(1), 2);
     },
     ""},

};

TEST(Files, OpeningAndByteAccess) {
  for (const FileCase& C : FileCases) {
    SCOPED_TRACE(C.Name);
    ResetTarn();
    ScratchDir Dir;
    Dir.Write("abc.txt", "ABC");
    Dir.Write("two.txt", "1,2");
    Dir.Write("sub/f.txt", "x");
    auto Code = RunToStop([&] { C.Body(Dir); });
    if (*C.Error) {
      ASSERT_TRUE(Code) << "no stop";
      EXPECT_EQ(*Code, 0);
      EXPECT_EQ(LastFatalMessage(), C.Error);
    } else {
      EXPECT_FALSE(Code) << LastFatalMessage();
    }
    EXPECT_FALSE(fs::exists(Dir.Path() / "nodir"));
    // Every end of the program closes what is open.
    if (Code) {
      for (int16_t N = 1; N <= 255; ++N) EXPECT_FALSE(FileIsOpen(N)) << N;
    }
    CloseAllFiles();
  }
}

// The report names the line that called the failing operation, not the file layer.
TEST(Files, ReportNamesTheCaller) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("a.txt", "");
  uint32_t Lines[3];
  // Each call on the line it notes: the report's address is that line.
  // clang-format off
  const std::function<void()> Calls[3] = {
      [&] { Lines[0] = __LINE__; OpenInput("none.txt", 1); },
      [&] { OpenInput("a.txt", 1); Lines[1] = __LINE__; InputInteger(1); },
      [&] { OpenBytes("a.txt", 1); Lines[2] = __LINE__; SeekByte(1, 0); },
  };
  // clang-format on
  for (int I = 0; I < 3; ++I) {
    ASSERT_TRUE(RunToStop(Calls[I]));
    char Offset[8];
    std::snprintf(Offset, sizeof Offset, ":%04X\r\n", Lines[I]);
    EXPECT_TRUE(HeadlessConsoleText.ends_with(Offset)) << HeadlessConsoleText;
  }
}

TEST(Files, ExistsWithoutCreating) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("fonts/a.fnt", "x");
  EXPECT_TRUE(FileExists("fonts\\a.fnt"));
  EXPECT_TRUE(FileExists("fonts"));
  EXPECT_FALSE(FileExists("fonts\\b.fnt"));
  EXPECT_FALSE(FileExists("nodir\\b.fnt"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(fs::exists(Dir.Path() / "fonts/b.fnt"));
}

// A file bigger than the read buffer: every position gives its own byte.
TEST(Files, LargeFileReadsRightEverywhere) {
  ResetTarn();
  ScratchDir Dir;
  std::string Big(300000, '\0');
  for (size_t I = 0; I < Big.size(); ++I) Big[I] = char((I * 7 + I / 251) & 0xFF);
  Dir.Write("big.fnt", Big);
  OpenBytes("big.fnt", 1);
  ASSERT_EQ(FileLength(1), 300000);
  for (int32_t Pos : {1, 299999, 65536, 65535, 2, 131071, 4097, 200000, 1, 299990}) {
    SCOPED_TRACE(Pos);
    SeekByte(1, Pos);
    std::string Want = Big.substr(size_t(Pos - 1), 20);
    Want.resize(20, '\0');
    EXPECT_EQ(Bytes(1, 20), Want);
  }
  CloseFile({1});
}

TEST(Files, ByteReadsCostFewHostCalls) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("fonts/f.fnt", std::string(3000, 'x'));
  uint64_t Before = FileHostCalls;
  int16_t N = FreeFileNumber();
  OpenBytes("fonts\\f.fnt", N);
  FileLength(N);
  for (int32_t I = 0; I < 128; ++I) {
    SeekByte(N, 8 * I + 3);
    Bytes(N, 8);
    for (int R = 0; R < 8; ++R) Bytes(N, 2);
  }
  CloseFile({N});
  // Open, fstat, one read, close.
  EXPECT_LE(FileHostCalls - Before, 4u);
}

// A peak of resident memory, in kB, from /proc/self/status.
long PeakResidentKb() {
  FILE* F = std::fopen("/proc/self/status", "r");
  long Kb = -1;
  for (char Line[256]; F && std::fgets(Line, sizeof Line, F);)
    if (std::sscanf(Line, "VmHWM: %ld", &Kb) == 1) break;
  if (F) std::fclose(F);
  return Kb;
}

// However big an input file is, it is read through a window of its own size: a
// 192 MB sparse file, read to its end, costs no more memory than a small one.
TEST(Files, AHugeInputFileIsReadThroughABoundedWindow) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("big.twc", "Text,");
  fs::resize_file(Dir.Path() / "big.twc", 192u << 20);  // the rest reads as NUL bytes
  FILE* Refs = std::fopen("/proc/self/clear_refs", "w");
  ASSERT_TRUE(Refs) << "no /proc/self/clear_refs to reset the peak";
  std::fputs("5", Refs);  // the peak starts again from what is resident now
  std::fclose(Refs);
  const long Before = PeakResidentKb();
  OpenInput("big.twc", 1);
  EXPECT_EQ(InputString(1), "Text");
  EXPECT_EQ(InputString(1), "");  // NUL bytes are dropped from a string field
  EXPECT_TRUE(RunToStop([] { InputString(1); }));
  EXPECT_EQ(LastFatalMessage(), "Input past end of file");
  EXPECT_LT(PeakResidentKb() - Before, 8 * 1024);
}

// A small text file costs open, fstat, one read and close, however many fields.
TEST(Files, TextReadsCostFewHostCalls) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("c.twc", "Text\r\n\"Hello\"\r\n4\r\n3\r\n0\r\nmssans\r\n");
  const uint64_t Before = FileHostCalls;
  OpenInput("c.twc", 1);
  InputString(1);
  InputString(1);
  InputInteger(1);
  InputInteger(1);
  InputInteger(1);
  EXPECT_EQ(InputString(1), "mssans");
  CloseFile({1});
  EXPECT_EQ(FileHostCalls - Before, 4u);
}

// Runs Body as an ordinary user (access checks do not apply to root) and gives
// back what it returned.
std::string AsOrdinaryUser(const ScratchDir& Dir, const std::function<std::string()>& Body) {
  if (geteuid() != 0) return Body();
  fs::permissions(Dir.Path(), fs::perms::all);
  int Pipe[2];
  if (pipe(Pipe) != 0) return "no pipe";
  pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    std::string Out = (setgid(65534) == 0 && setuid(65534) == 0) ? Body() : "no user";
    if (write(Pipe[1], Out.data(), Out.size())) {
    }
    _exit(0);
  }
  close(Pipe[1]);
  std::string Out;
  char Buf[256];
  for (ssize_t Got; (Got = read(Pipe[0], Buf, sizeof Buf)) > 0;) Out.append(Buf, size_t(Got));
  close(Pipe[0]);
  waitpid(Child, nullptr, 0);
  return Out;
}

// The message a run of Body stops with, or "returned".
std::string Outcome(const std::function<void()>& Body) {
  auto Code = RunToStop(Body);
  return Code ? LastFatalMessage() : "returned";
}

TEST(Files, RefusedAccess) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("secret.txt", "1");
  Dir.Write("locked/a.txt", "1");
  Dir.Write("ro.fnt", "\x00\x01"s);
  Dir.Write("rodir/x", "");
  chmod((Dir.Path() / "secret.txt").c_str(), 0);
  chmod((Dir.Path() / "locked").c_str(), 0);
  chmod((Dir.Path() / "ro.fnt").c_str(), 0444);
  chmod((Dir.Path() / "rodir").c_str(), 0555);
  std::string Got = AsOrdinaryUser(Dir, [] {
    std::string Out;
    Out += Outcome([] { OpenInput("secret.txt", 1); }) + "|";
    Out += Outcome([] { OpenBytes("secret.txt", 1); }) + "|";
    Out += Outcome([] { OpenInput("locked\\a.txt", 1); }) + "|";
    Out += Outcome([] { OpenBytes("rodir\\new.fnt", 1); }) + "|";
    // A read-only file still opens for byte access, for reading.
    Out += Outcome([] {
      OpenBytes("ro.fnt", 1);
      uint8_t Header[2];
      ReadBytes(1, 2, Header);
      if (Header[0] != 0 || Header[1] != 1) FatalStop(ErrDiskMedia);
      CloseFile({1});
    });
    return Out;
  });
  EXPECT_EQ(Got, "Permission denied|Permission denied|Permission denied|File not found|returned");
}

}  // namespace
