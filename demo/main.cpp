// formatted-input-demo: runs the demonstration cases on the terminal the
// program was started in.
#include <cstdio>
#include <exception>

#include "demo_driver.h"
#include "fmtinput/console/terminal_console.h"

int main() {
  try {
    // The console hands the terminal back when it goes out of scope, after
    // the last frame: on the way out of Run and on every exception. The
    // demonstration's screen is the PC's 80x25, whatever the terminal's size.
    fmtinput::TerminalConsole console({.screen_size = fmtinput::ScreenSize::kFixed});
    return fmtinput::DemoDriver(console).Run();
  } catch (const fmtinput::TerminalError& error) {
    std::fprintf(stderr, "formatted-input-demo: %s\n", error.what());
    return 1;
  } catch (const std::exception& error) {
    // Caught so that the console's destructor has run: the terminal is
    // handed back before the message goes out.
    std::fprintf(stderr, "formatted-input-demo: %s\n", error.what());
    return 1;
  }
}
