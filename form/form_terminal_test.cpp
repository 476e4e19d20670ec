// A form on a real terminal (a pseudo-terminal read by libvterm) too small
// for it: whichever notice shows, the console's (a fixed 80x25 screen on a
// smaller terminal, an inline region on a narrower one) or the form's own
// (a screen that follows the terminal but cannot hold the form), the form's
// cancel key cancels, and every other key typed meanwhile is dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/terminal_console.h"
#include "fmtinput/form/form.h"
#include "testing/pty_terminal.h"

namespace fmtinput {
namespace {

// The child's exit status: how the form ended, and whether the field kept
// its opening value.
constexpr int kCancelledUnchanged = 10;
constexpr int kCancelledChanged = 11;
constexpr int kSubmitted = 12;
constexpr int kTimedOut = 13;

int RunFormOn(const TerminalOptions& options, int min_columns, Key cancel_key) {
  TerminalConsole console(options);
  Form form;
  form.fields = {{.name = "code", .label = "Code: ", .field = {.format = "999"}, .value = "123"}};
  form.min_columns = min_columns;
  form.cancel_key = cancel_key;
  const FormResult result = RunForm(console, form);
  switch (result.end) {
    case FormEnd::kCancelled:
      return result.Value("code") == "123" ? kCancelledUnchanged : kCancelledChanged;
    case FormEnd::kSubmitted: return kSubmitted;
    case FormEnd::kTimedOut: return kTimedOut;
  }
  return 1;
}

TEST(FormOnTerminal, TheCancelKeyActsBehindEveryNotice) {
  struct Case {
    const char* what;
    int rows;
    int columns;
    TerminalOptions options;
    int min_columns;
    const char* notice;  // a part of the notice's first row
  };
  const std::vector<Case> cases = {
      {"a fixed 80x25 screen in an 80x24 terminal", 24, 80,
       TerminalOptions{.screen_size = ScreenSize::kFixed}, 0, "needs a terminal of at least"},
      {"an inline region wider than the terminal", 10, 40,
       TerminalOptions{.inline_region = true, .rows = 3, .columns = 60}, 0, "Needs 60 columns"},
      {"a form wider than the terminal it follows", 24, 80, TerminalOptions{}, 100, "100"},
  };
  for (const Case& test : cases) {
    for (const Key cancel : {Key::Ctrl('x'), Key::Named(KeyCode::kF10)}) {
      const bool f10 = cancel.code == KeyCode::kF10;
      SCOPED_TRACE(std::string(test.what) + (f10 ? ", F10 the cancel key" : ""));
      PtyTerminal term(test.rows, test.columns);
      term.SpawnFunction(
          [&test, cancel] { return RunFormOn(test.options, test.min_columns, cancel); });
      ASSERT_TRUE(term.WaitFor([&] {
        return term.ScreenText().find(test.notice) != std::string::npos;
      })) << term.ScreenText();
      term.Send("45\r\x1b[6~");  // typed behind the notice: dropped, never submitted
      ASSERT_TRUE(term.WaitForInputRead());
      term.Send(f10 ? "\x1b[21~" : "\x18");
      EXPECT_EQ(term.WaitExit(), kCancelledUnchanged) << term.ScreenText();
    }
  }
}

}  // namespace
}  // namespace fmtinput
