// The smallest use of the library: one field on the terminal, its result
// printed once the terminal is handed back. The README shows this program
// (docs/example_check.sh keeps the two the same).
//
// The TerminalConsole takes the terminal when it is made and hands it back
// (modes, colours, cursor) when it goes out of scope, on every path; so the
// result is printed after its scope, as ordinary output. Its screen is the
// terminal's, whatever its size.
#include <cstdio>
#include <exception>

#include <fmtinput/console/terminal_console.h>
#include <fmtinput/editor/field.h>

int main() {
  fmtinput::EditResult result;
  try {
    fmtinput::TerminalConsole console;  // takes the terminal
    console.ClearScreen();
    console.MoveCursor(2, 3);
    console.Print("Phone number: ");  // UTF-8, measured in columns
    // The field opens at the cursor, right after the label; Enter (the
    // default exit key) ends it.
    const fmtinput::Field phone{.format = "(999) 999-9999"};
    result = fmtinput::EditField(console, phone, "5551234567");
  } catch (const std::exception& error) {  // no terminal, or a bad format or value
    std::fprintf(stderr, "edit_one_field: %s\n", error.what());
    return 1;
  }
  // The console's destructor has handed the terminal back.
  std::printf("You entered %s, shown as %s\n", result.data.c_str(), result.text.c_str());
  return 0;
}
