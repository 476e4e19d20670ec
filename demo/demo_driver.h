// The demonstration driver: a fixed header, then eleven fixed test cases run
// through FormattedInput in an endless cycle, each followed by a report.
// Enter continues (after a five-second pause that a key cuts short); any
// other ending ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "fmtinput/console/console.h"

namespace fmtinput {

class DemoDriver {
 public:
  explicit DemoDriver(Console& console) : console_(console) {}

  // Runs the cases without end. Leaves only through Console::EndProgram
  // (or whatever the console throws when its keys run out).
  [[noreturn]] void DemoMain();

  // The same cycle, but it returns where DemoMain ends the program: with
  // the exit status (0), the last report on screen. The program's main
  // returns it, so that the console hands the terminal back in its
  // destructor.
  int Run();

  // Clears the screen and draws the three header lines. Sets no colours.
  void DrawHeader();

  // Runs one case on CurrentString and CurrentFormat and reports it. Returns
  // only when the field ended with Enter; otherwise ends the program.
  void RunTestCase();

  // The driver's variables, kept for the whole run.
  std::string CurrentString;
  std::string CurrentFormat;
  int16_t CaseMode = 1;
  int16_t ExitCode = 0;
  int16_t UpExit = 0, PgUpExit = 0, DownExit = 0, PgDnExit = 0;
  int16_t EnterExit = 1, TabExit = 1;

 private:
  // RunTestCase without the ending: true when the field ended with Enter
  // (the pause is over and the header redrawn), false when the program is
  // to end.
  bool RunCase();
  // Sets CurrentString and CurrentFormat for case 1 to 11.
  void SetUpCase(int number);
  void PrintQuoted(const std::string& text);

  Console& console_;
};

}  // namespace fmtinput
