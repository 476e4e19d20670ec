/*
 * Plays a fixed list of field-editing cases over and over, with a report after each. Run loads a
 * case into CurrentString and CurrentFormat, then RunCase lets the user edit, stores the result
 * back in CurrentString and says whether to go on. DemoMain and RunTestCase wrap these and end the
 * program when the answer is no.
 */
#include "demo_driver.h"

#include "fmtinput/console/keys.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/legacy_console.h"

namespace fmtinput {

namespace {

// The pause message spells out the same 5 seconds, so the two must change together.
constexpr int16_t kPauseSeconds = 5;

}  // namespace

// The number must be 1 to 11, as it is not checked here. A case without a format needs a value:
// the 15 characters of case 10 give 15 '@'.
std::string DemoCaseFormat(int number) {
  const DemoCase& test = kDemoCases[static_cast<size_t>(number - 1)];
  if (test.format != nullptr) return test.format;
  return std::string(std::string_view(test.value).size(), '@');
}

void DemoDriver::DemoMain() {
  Run();
  for (;;) legacy_.EndProgram();  // never returns; the loop tells the compiler so
}

int DemoDriver::Run() {
  for (;;) {
    legacy_.SetColor(7, 0);
    DrawHeader();
    for (int number = 1; number <= static_cast<int>(kDemoCases.size()); ++number) {
      SetUpCase(number);
      if (!RunCase()) return 0;
    }
  }
}

void DemoDriver::SetUpCase(int number) {
  const DemoCase& test = kDemoCases[static_cast<size_t>(number - 1)];
  // A null value leaves the previous result in place, so case 7 starts from what case 6 returned.
  // This must come before the format, which may be sized from CurrentString.
  if (test.value != nullptr) CurrentString = test.value;
  CurrentFormat =
      test.format != nullptr ? std::string(test.format) : std::string(CurrentString.size(), '@');
}

void DemoDriver::DrawHeader() {
  legacy_.ClearScreen();
  legacy_.MoveCursor(3, 18);
  legacy_.PrintText("Test Formated Input, By Quendal T Vorax");
  legacy_.MoveCursor(4, 18);
  legacy_.PrintText("Press ENTER key to Continue (TAB to exit)");
  legacy_.MoveCursor(5, 14);
  legacy_.PrintText("ESC key restores field all other edit keys function normal");
}

void DemoDriver::PrintQuoted(const std::string& text) { legacy_.PrintText('"' + text + '"'); }

void DemoDriver::RunTestCase() {
  if (!RunCase()) legacy_.EndProgram();
}

bool DemoDriver::RunCase() {
  CaseMode = 1;
  legacy_.MoveCursor(9, 8);
  legacy_.PrintText("Current String$=");
  PrintQuoted(CurrentString);
  legacy_.MoveCursor(8, 8);
  legacy_.PrintText("Current format$ = ");
  PrintQuoted(CurrentFormat);
  legacy_.MoveCursor(11, 8);
  legacy_.PrintText("Enter Data: ");

  ExitCode = 0;
  UpExit = PgUpExit = DownExit = PgDnExit = 0;
  EnterExit = TabExit = 1;
  CurrentString = FormattedInput(legacy_.core(), CurrentString, CurrentFormat, CaseMode, ExitCode,
                                 UpExit, PgUpExit, DownExit, PgDnExit, EnterExit, TabExit);

  legacy_.MoveCursor(13, 8);
  legacy_.PrintText("Length of string: ");
  legacy_.PrintNumber(static_cast<int16_t>(CurrentString.size()));
  legacy_.MoveCursor(14, 8);
  legacy_.PrintText("String as returned: ");
  legacy_.PrintText(CurrentString);
  legacy_.MoveCursor(16, 8);
  legacy_.PrintText("Print user format   ");
  legacy_.PrintText(ApplyFormat(CurrentString, CurrentFormat));
  legacy_.MoveCursor(17, 8);
  legacy_.PrintText("ExitCode : ");
  legacy_.PrintNumber(ExitCode);

  // The report is already drawn, so Tab (6) leaves it on screen without a pause, while Enter (5)
  // goes on.
  if (ExitCode != static_cast<int16_t>(ExitKey::kEnter)) return false;
  legacy_.MoveCursor(25, 20);
  legacy_.PrintText("Look for 5 seconds");
  legacy_.SleepSeconds(kPauseSeconds);
  // Wipes the report, which the next case's shorter lines would only partly cover.
  DrawHeader();
  return true;
}

}  // namespace fmtinput
