// What the hosts read from the desktop's subsystems, in one place: a host includes
// this and platform/backend.h (the seam it implements), never a subsystem's header
// of its own accord, so that what a host may touch is written down here.
//   The program: StartUp, MainLoopPass, and FilesLabelAwaited (a pass is due soon).
//   The picture: SurfaceRaster, SurfacePalette, RasterWidth/RasterHeight,
//     TakeSurfaceDirtyRects and AddDirtyRect, WidenComponent, GraphicsShown.
//   The pointer: MouseDriverX/Y, MouseDriverVisible, TrackPointer; its shape,
//     PointerShape, PointerWidth/PointerHeight.
//   The console: ConsoleOverlay, PushKey, KeyWaiting, EscKey, ConsoleWrite.
//   The files: FailureHeld (a held fault wants passes within its grace),
//     FoldersRead and FilesRead (what to watch for change notices).
//   Faults: ErrorText and the error numbers, for the host's own reports.
//   In words: ShownWords and ShownWordsVersion, each window's file and lines.
#pragma once
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/held_reads.h"
#include "platform/mouse_driver.h"
#include "platform/pointer_shape.h"
#include "platform/surface.h"
#include "platform/window_words.h"
#include "shell/shell.h"
