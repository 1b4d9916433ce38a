/*
 * Closes files first, because nothing after BackendExit gets to run.
 */
#include "platform/program_end.h"

#include "platform/backend.h"
#include "platform/files.h"

void EndProgram(int Code) {
  CloseAllFiles();
  BackendExit(Code);
}
