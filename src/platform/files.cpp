#include "platform/files.h"

// Stand-in until the file layer lands: nothing is ever open.
void CloseAllFiles() {}
