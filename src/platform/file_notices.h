// Change notices (inotify) for the folders Tarn reads its files from: the data
// folder, "fonts" and the folder of any font in use that lies deeper. A save in
// any form (written in place, renamed in, moved aside) gives one, so the desktop
// can sleep until a file it reads may have changed.
#pragma once

// False when the host gives no notices; the safety timeout then does their work.
bool OpenFileNotices();
void CloseFileNotices();
// The descriptor to wait on alongside the display, or -1.
int FileNoticesHandle();
// Watches each folder the file layer has read from and that has no watch yet (a
// folder that is not there now gets one once it is, at a later call).
void WatchFoldersRead();
// Takes every waiting notice; true when any came.
bool TakeFileNotices();
