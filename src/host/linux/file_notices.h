// Change notices (inotify) for the folders Tarn reads its files from: the data
// folder, "fonts", the folder of any font in use that lies deeper, and the folder
// any file that is a link points into. A save in any form (written in place,
// renamed in, moved aside) gives one, so the desktop can sleep until a file it
// reads may have changed.
//
// A folder is watched by its name: one moved away, deleted, or swapped for
// another (or for a link to one) is watched again at that name once
// CheckWatchedFolders looks, which the wait does after notices and on the safety
// pass.
#pragma once

// False when the host gives no notices; the safety timeout then does their work.
bool OpenFileNotices();
void CloseFileNotices();
// The descriptor to wait on alongside the display, or -1: when the host gives no
// notices, and while a notice taken waits for its pass. Notices that come before
// that pass add nothing to it, so the wait need not wake for them.
int FileNoticesHandle();
// Watches the folders the file layer has begun to read from since the last call,
// and the folder each file newly read points into when it is a link. No host call
// when there is none, so a pass woken by the pointer costs nothing here.
void WatchFoldersRead();
// Looks at every watched name again: a folder now at a name that is not the one
// watched (or none, or one where there was none) is watched afresh, and each file
// read that is a link is followed again. A handful of host calls.
void CheckWatchedFolders();
// Takes every waiting notice. True while a notice taken waits for its pass, from
// the first notice until AnswerFileNotices.
bool TakeFileNotices();
// A pass begins and reads every file: the notices taken so far are answered. True
// when there were any.
bool AnswerFileNotices();
