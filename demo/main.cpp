// formatted-input-demo: runs the demonstration cases on the terminal the
// program was started in.
#include <cstdio>
#include <exception>

#include "fmtinput/console/terminal_console.h"
#include "demo/demo_driver.h"

int main() {
  try {
    fmtinput::TerminalConsole console;
    fmtinput::DemoDriver(console).DemoMain();
  } catch (const fmtinput::TerminalError& error) {
    std::fprintf(stderr, "formatted-input-demo: %s\n", error.what());
    return 1;
  }
}
