// Tarn: a small mouse-driven desktop. With no arguments its data files come from
// the working directory; the command line can name another folder and ask for the
// window's size (tarn --help).
#include "host/desktop_state.h"
#include "host/linux/command_line.h"

int main(int Argc, char** Argv) {
  if (const std::optional<int> End = TakeCommandLine(Argc, Argv)) return *End;
  StartUp();
  for (;;) MainLoopPass();
}
