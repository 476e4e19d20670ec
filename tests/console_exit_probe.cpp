// console_exit_probe MODE: opens a terminal console on standard input and
// output, draws a line in colour, then leaves the process without closing
// the console, with status 3. MODE "exit": std::exit with the console on
// the stack, as a check callback may; "return": a return from main with the
// console never destroyed.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fmtinput/console/terminal_console.h"

namespace {

// The console that main returns with, never destroyed (held here, so that
// a leak checker sees it still reachable).
fmtinput::TerminalConsole* g_left_open = nullptr;

void Draw(fmtinput::TerminalConsole& console) {
  console.SetColor(fmtinput::NamedColor::kBrightYellow, fmtinput::NamedColor::kBlue);
  console.MoveCursor(3, 5);
  console.Print("exit probe");
  console.TryReadKey();  // no key waits: the frame is drawn
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  if (mode != "exit" && mode != "return") {
    std::fprintf(stderr, "usage: console_exit_probe exit|return\n");
    return 2;
  }
  try {
    if (mode == "exit") {
      fmtinput::TerminalConsole console;
      Draw(console);
      std::exit(3);
    }
    // Never destroyed: still open when main returns.
    g_left_open = new fmtinput::TerminalConsole;  // NOLINT(cppcoreguidelines-owning-memory)
    Draw(*g_left_open);
    return 3;
  } catch (const fmtinput::TerminalError& error) {
    std::fprintf(stderr, "console_exit_probe: %s\n", error.what());
    return 1;
  }
}
