#include "demo/demo_driver.h"

#include <array>

#include "fmtinput/editor/formatted_input.h"
#include "fmtinput/format/transforms.h"

namespace fmtinput {

namespace {

constexpr int16_t kEnterExitCode = 5;
constexpr int16_t kPauseSeconds = 5;

struct TestCase {
  const char* value;   // nullptr: keep the value the previous case returned
  const char* format;  // nullptr: as many '@' as the value has characters
};

constexpr std::array<TestCase, 11> kCases = {{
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

}  // namespace

void DemoDriver::DemoMain() {
  Run();
  for (;;) console_.EndProgram();  // never returns; the loop tells the compiler so
}

int DemoDriver::Run() {
  for (;;) {
    console_.SetColor(7, 0);
    DrawHeader();
    for (int number = 1; number <= static_cast<int>(kCases.size()); ++number) {
      SetUpCase(number);
      if (!RunCase()) return 0;
    }
  }
}

void DemoDriver::SetUpCase(int number) {
  const TestCase& test = kCases[static_cast<size_t>(number - 1)];
  if (test.value != nullptr) CurrentString = test.value;
  CurrentFormat = test.format != nullptr ? std::string(test.format)
                                         : std::string(CurrentString.size(), '@');
}

void DemoDriver::DrawHeader() {
  console_.ClearScreen();
  console_.MoveCursor(3, 18);
  console_.PrintText("Test Formated Input, By Quendal T Vorax");
  console_.MoveCursor(4, 18);
  console_.PrintText("Press ENTER key to Continue (TAB to exit)");
  console_.MoveCursor(5, 14);
  console_.PrintText("ESC key restores field all other edit keys function normal");
}

void DemoDriver::PrintQuoted(const std::string& text) { console_.PrintText('"' + text + '"'); }

void DemoDriver::RunTestCase() {
  if (!RunCase()) console_.EndProgram();
}

bool DemoDriver::RunCase() {
  CaseMode = 1;
  console_.MoveCursor(9, 8);
  console_.PrintText("Current String$=");
  PrintQuoted(CurrentString);
  console_.MoveCursor(8, 8);
  console_.PrintText("Current format$ = ");
  PrintQuoted(CurrentFormat);
  console_.MoveCursor(11, 8);
  console_.PrintText("Enter Data: ");

  ExitCode = 0;
  UpExit = PgUpExit = DownExit = PgDnExit = 0;
  EnterExit = TabExit = 1;
  CurrentString = FormattedInput(console_, CurrentString, CurrentFormat, CaseMode, ExitCode,
                                 UpExit, PgUpExit, DownExit, PgDnExit, EnterExit, TabExit);

  console_.MoveCursor(13, 8);
  console_.PrintText("Length of string: ");
  console_.PrintNumber(static_cast<int16_t>(CurrentString.size()));
  console_.MoveCursor(14, 8);
  console_.PrintText("String as returned: ");
  console_.PrintText(CurrentString);
  console_.MoveCursor(16, 8);
  console_.PrintText("Print user format   ");
  console_.PrintText(ApplyFormat(CurrentString, CurrentFormat));
  console_.MoveCursor(17, 8);
  console_.PrintText("ExitCode : ");
  console_.PrintNumber(ExitCode);

  if (ExitCode != kEnterExitCode) return false;
  console_.MoveCursor(25, 20);
  console_.PrintText("Look for 5 seconds");
  console_.SleepSeconds(kPauseSeconds);
  DrawHeader();
  return true;
}

}  // namespace fmtinput
