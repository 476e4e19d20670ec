// The demonstration driver: a fixed header, then eleven fixed test cases run
// through FormattedInput in an endless cycle, each followed by a report.
// Enter continues (after a five-second pause that a key cuts short); any
// other ending ends the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fmtinput/console/console.h"
#include "fmtinput/legacy/legacy_console.h"

namespace fmtinput {

// One of the demonstration's cases: the value it starts from and its format.
struct DemoCase {
  const char* value;   // nullptr: keep the value the previous case returned
  const char* format;  // nullptr: as many '@' as the value has characters
};

// The eleven cases, in the order the demonstration runs them (case 1 first).
inline constexpr std::array<DemoCase, 11> kDemoCases = {{
    {"123456789", "(999)-(99)-(9999) SS number"},
    {"409", "before 999 integer"},
    {"77.24", "999.99 "},
    {"Y", "(Y/N):*"},
    {"5550147", "999-9999  seven digit phone"},
    {"5550123456", "Phone:(999) 999-9999"},
    {nullptr, "(999) 999-9999"},
    {"061287", "19/39/99"},
    {"K318206", "ACC NO:@99-9999"},
    {"quendal t vorax", nullptr},
    {"", "Press TAB key to Continue (enter to exit):~"},
}};

// The format case `number` (1 to 11) shows; for the case that takes its
// format from its own value, the '@'s that value makes.
std::string DemoCaseFormat(int number);

class DemoDriver {
 public:
  explicit DemoDriver(Console& console) : legacy_(console) {}

  // Runs the cases without end. Leaves only through LegacyConsole::EndProgram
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

  // The demonstration speaks the legacy calls only.
  LegacyConsole legacy_;
};

}  // namespace fmtinput
