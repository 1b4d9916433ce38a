#include "host/linux/file_notices.h"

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
      {"renamed in",
       [&] {
         Dir.Write("new", "Text");
         fs::rename(Dir.Path() / "new", Dir.Path() / "info.twc");
       }},
      {"moved aside", [&] { fs::rename(Dir.Path() / "info.twc", Dir.Path() / "info.twc~"); }},
      {"a font written in place", [&] { Dir.Write("fonts/a.fnt", "y"); }},
      {"a font removed", [&] { fs::remove(Dir.Path() / "fonts/a.fnt"); }},
  };
  for (const auto& S : Saves) {
    S.Do();
    EXPECT_TRUE(TakeFileNotices()) << S.Save;
    EXPECT_TRUE(AnswerFileNotices()) << S.Save;
    EXPECT_FALSE(TakeFileNotices()) << S.Save << ": answered once";
  }

  // A deeper folder, read from only once it is there.
  EXPECT_TRUE(RunToStop([] { OpenInput("fonts\\sub\\b.fnt", 1); }));
  WatchFoldersRead();
  AnswerFileNotices();
  Dir.Write("fonts/sub/b.fnt", "x");
  // The folder appeared in "fonts", which is watched; after a notice the wait
  // looks at the watched names again.
  EXPECT_TRUE(TakeFileNotices());
  AnswerFileNotices();
  CheckWatchedFolders();
  Dir.Write("fonts/sub/b.fnt", "xy");
  EXPECT_TRUE(TakeFileNotices());
  CloseFileNotices();
}

// Notices taken before their pass are one: the descriptor is left out of the wait
// until the pass answers them, and what comes meanwhile is taken with them.
TEST(FileNotices, NoticesWaitingForTheirPassLeaveTheWaitAlone) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("info.twc", "Text");
  ASSERT_TRUE(OpenFileNotices());
  OpenInput("info.twc", 1);
  CloseAllFiles();
  WatchFoldersRead();
  const int Handle = FileNoticesHandle();
  EXPECT_GE(Handle, 0);
  Dir.Write("info.twc", "Text,x");
  EXPECT_TRUE(TakeFileNotices());
  EXPECT_EQ(FileNoticesHandle(), -1) << "a notice waits for its pass";
  Dir.Write("info.twc", "Text,y");
  EXPECT_TRUE(TakeFileNotices());
  EXPECT_TRUE(AnswerFileNotices());
  EXPECT_EQ(FileNoticesHandle(), Handle);
  EXPECT_FALSE(TakeFileNotices()) << "the second save was taken with the first";
  EXPECT_FALSE(AnswerFileNotices());
  CloseFileNotices();
}

// A folder is watched by its name: swapped for a copy, made a link to another
// folder, deleted and made again, it is watched again once the wait looks, and a
// save in the folder now at the name gives a notice; the folder moved away gives
// none.
TEST(FileNotices, AFolderReplacedIsWatchedAgainAtItsName) {
  ResetTarn();
  ScratchDir Dir;
  Dir.Write("info.twc", "Text");
  Dir.Write("fonts/a.fnt", "x");
  ASSERT_TRUE(OpenFileNotices());
  OpenInput("info.twc", 1);
  OpenBytes("fonts\\a.fnt", 2);
  CloseAllFiles();
  WatchFoldersRead();
  const fs::path P = Dir.Path();

  const struct {
    const char* Change;
    std::function<void()> Do;
    const char* Away;  // the folder no longer at the name, "" when none is left
  } Changes[] = {
      {"swapped for a copy",
       [&] {
         fs::copy(P / "fonts", P / "f.new", fs::copy_options::recursive);
         fs::rename(P / "fonts", P / "f.old");
         fs::rename(P / "f.new", P / "fonts");
       },
       "f.old"},
      {"made a link to another folder",
       [&] {
         fs::rename(P / "fonts", P / "f.old2");
         Dir.Write("other/a.fnt", "x");
         fs::create_directory_symlink("other", P / "fonts");
       },
       "f.old2"},
      {"a link pointed at another folder",
       [&] {
         Dir.Write("other2/a.fnt", "x");
         fs::remove(P / "fonts");
         fs::create_directory_symlink("other2", P / "fonts");
       },
       "other"},
      {"deleted and made again",
       [&] {
         fs::remove(P / "fonts");
         fs::remove_all(P / "other2");
         Dir.Write("fonts/a.fnt", "x");
       },
       ""},
  };
  for (const auto& C : Changes) {
    C.Do();
    EXPECT_TRUE(TakeFileNotices()) << C.Change << ": the data folder changed";
    AnswerFileNotices();
    CheckWatchedFolders();
    EXPECT_FALSE(TakeFileNotices()) << C.Change << ": moving a watch is no change";
    Dir.Write("fonts/a.fnt", "saved");
    EXPECT_TRUE(TakeFileNotices()) << C.Change << ": a save in the folder now at the name";
    AnswerFileNotices();
    if (*C.Away) {
      Dir.Write(std::string(C.Away) + "/a.fnt", "saved");
      EXPECT_FALSE(TakeFileNotices()) << C.Change << ": a save in the folder moved away";
      AnswerFileNotices();
    }
  }
  CloseFileNotices();
}

// A file that is a link is saved where it points: the folder it points into is
// watched from the first time it is read, and again wherever it points after a
// notice.
TEST(FileNotices, AFileThatIsALinkHasTheFolderItPointsIntoWatched) {
  ResetTarn();
  ScratchDir Top;
  Top.Write("real/app2.twc", "Text");
  Top.Write("real/b.fnt", "x");
  Top.Write("real2/app2.twc", "Text");
  Top.Write("data/fonts/a.fnt", "x");
  const fs::path P = Top.Path();
  fs::create_symlink("../real/app2.twc", P / "data/app2.twc");
  fs::create_symlink("../../real/b.fnt", P / "data/fonts/b.fnt");
  fs::current_path(P / "data");
  ASSERT_TRUE(OpenFileNotices());
  OpenInput("app2.twc", 1);
  OpenBytes("fonts\\b.fnt", 2);
  CloseAllFiles();
  WatchFoldersRead();

  const struct {
    const char* Save;
    std::function<void()> Do;
  } Saves[] = {
      {"renamed in where it points",
       [&] {
         Top.Write("real/new", "Text,x");
         fs::rename(P / "real/new", P / "real/app2.twc");
       }},
      {"written in place where it points", [&] { Top.Write("real/app2.twc", "Text,y"); }},
      {"a font written in place where it points", [&] { Top.Write("real/b.fnt", "y"); }},
  };
  for (const auto& S : Saves) {
    S.Do();
    EXPECT_TRUE(TakeFileNotices()) << S.Save;
    AnswerFileNotices();
  }

  // Pointed elsewhere: the notice comes from the link's own folder, and the wait
  // then looks again.
  fs::remove(P / "data/app2.twc");
  fs::remove(P / "data/fonts/b.fnt");
  fs::create_symlink("../real2/app2.twc", P / "data/app2.twc");
  EXPECT_TRUE(TakeFileNotices());
  AnswerFileNotices();
  CheckWatchedFolders();
  Top.Write("real2/app2.twc", "Text,z");
  EXPECT_TRUE(TakeFileNotices()) << "a save where it points now";
  AnswerFileNotices();
  Top.Write("real/app2.twc", "Text,z");
  EXPECT_FALSE(TakeFileNotices()) << "a save where no link points any more";
  CloseFileNotices();
  fs::current_path(P);
}

}  // namespace
