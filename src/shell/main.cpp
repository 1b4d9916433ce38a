// Tarn: a small mouse-driven desktop. No arguments; data files come from the
// working directory.
#include "shell/shell.h"

int main() {
  StartUp();
  for (;;) MainLoopPass();
}
