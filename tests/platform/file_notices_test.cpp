#include "platform/file_notices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "support/tarn_test.h"

namespace fs = std::filesystem;

namespace {

// Every way a file can be saved gives a notice for the folder it was read from; a
// folder only read from after it appeared is watched from then on.
TEST(FileNotices, EverySaveInAFolderReadFromGivesANotice) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("info.twc", "Text");
  Dir.Write("fonts/a.fnt", "x");
  ASSERT_TRUE(OpenFileNotices());
  OpenInput("info.twc", 1);
  OpenBytes("fonts\\a.fnt", 2);
  CloseAllFiles();
  WatchFoldersRead();
  EXPECT_FALSE(TakeFileNotices()) << "reading gives no notice";

  const struct {
    const char* Save;
    std::function<void()> Do;
  } Saves[] = {
      {"written in place", [&] { Dir.Write("info.twc", "Text,x"); }},
      {"renamed in", [&] { Dir.Write("new", "Text"); fs::rename(Dir.Path() / "new", Dir.Path() / "info.twc"); }},
      {"moved aside", [&] { fs::rename(Dir.Path() / "info.twc", Dir.Path() / "info.twc~"); }},
      {"a font written in place", [&] { Dir.Write("fonts/a.fnt", "y"); }},
      {"a font removed", [&] { fs::remove(Dir.Path() / "fonts/a.fnt"); }},
  };
  for (const auto& S : Saves) {
    S.Do();
    EXPECT_TRUE(TakeFileNotices()) << S.Save;
    EXPECT_FALSE(TakeFileNotices()) << S.Save << ": taken once";
  }

  // A deeper folder, read from only once it is there.
  EXPECT_TRUE(RunToStop([] { OpenInput("fonts\\sub\\b.fnt", 1); }));
  WatchFoldersRead();
  TakeFileNotices();
  Dir.Write("fonts/sub/b.fnt", "x");
  TakeFileNotices();  // the folder appeared in "fonts", which is watched
  WatchFoldersRead();
  Dir.Write("fonts/sub/b.fnt", "xy");
  EXPECT_TRUE(TakeFileNotices());
  CloseFileNotices();
}

}  // namespace
