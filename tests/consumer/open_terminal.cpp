// Opens the terminal console. Run without a terminal, it must refuse with a
// TerminalError the program can catch: exit status 0 when it does.
#include <cstdio>

#include <fmtinput/console/terminal_console.h>

int main() {
  try {
    fmtinput::TerminalConsole console;
  } catch (const fmtinput::TerminalError& error) {
    std::printf("refused: %s\n", error.what());
    return 0;
  }
  std::fprintf(stderr, "open_terminal: the console opened without a terminal\n");
  return 1;
}
