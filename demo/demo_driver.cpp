#include "demo/demo_driver.h"

#include "fmtinput/console/keys.h"
#include "fmtinput/editor/formatted_input.h"
#include "fmtinput/format/transforms.h"

namespace fmtinput {

namespace {

constexpr int16_t kPauseSeconds = 5;

}  // namespace

std::string DemoCaseFormat(int number) {
  const DemoCase& test = kDemoCases[static_cast<size_t>(number - 1)];
  if (test.format != nullptr) return test.format;
  return std::string(std::string_view(test.value).size(), '@');
}

void DemoDriver::DemoMain() {
  Run();
  for (;;) console_.EndProgram();  // never returns; the loop tells the compiler so
}

int DemoDriver::Run() {
  for (;;) {
    console_.SetColor(7, 0);
    DrawHeader();
    for (int number = 1; number <= static_cast<int>(kDemoCases.size()); ++number) {
      SetUpCase(number);
      if (!RunCase()) return 0;
    }
  }
}

void DemoDriver::SetUpCase(int number) {
  const DemoCase& test = kDemoCases[static_cast<size_t>(number - 1)];
  if (test.value != nullptr) CurrentString = test.value;
  CurrentFormat =
      test.format != nullptr ? std::string(test.format) : std::string(CurrentString.size(), '@');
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
  CurrentString = FormattedInput(console_, CurrentString, CurrentFormat, CaseMode, ExitCode, UpExit,
                                 PgUpExit, DownExit, PgDnExit, EnterExit, TabExit);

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

  if (ExitCode != static_cast<int16_t>(ExitKey::kEnter)) return false;
  console_.MoveCursor(25, 20);
  console_.PrintText("Look for 5 seconds");
  console_.SleepSeconds(kPauseSeconds);
  DrawHeader();
  return true;
}

}  // namespace fmtinput
