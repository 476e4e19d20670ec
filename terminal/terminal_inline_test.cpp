// The terminal console in its inline layout, on a pty read by libvterm: a
// prompt drawn where the cursor is, below earlier output that stays as it
// was, with the terminal's own colours around the field.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fmtinput/console/terminal_console.h"
#include "fmtinput/editor/field.h"
#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

// Edits an empty phone field on a terminal console with these options,
// after `prompt` at the region's start; 99 when the console
// cannot be had.
int EditPhoneInline(const TerminalOptions& options, const char* prompt = "") {
  try {
    TerminalConsole console(0, 1, options);
    console.MoveCursor(1, 1);
    if (*prompt != '\0') console.Print(prompt);
    Field phone;
    phone.format = "(999) 999-9999";
    EditField(console, phone, "");
  } catch (const TerminalError&) {
    return 99;
  }
  return 0;
}

// Writes `earlier` lines, then edits one field inline after a prompt.
int PromptAfterEarlierOutput(int earlier) {
  for (int i = 1; i <= earlier; ++i) std::printf("earlier line %d\r\n", i);
  std::fflush(stdout);
  return EditPhoneInline(
      TerminalOptions{.inline_region = true, .rows = 1, .columns = 30, .default_colours = true},
      "Phone: ");
}

TEST(TerminalConsoleInline, APromptBelowEarlierOutputLeavesItIntact) {
  struct Case {
    const char* what;
    int earlier;
    int prompt_row;  // where the prompt is drawn
  };
  const Case kCases[] = {
      {"mid-screen", 10, 11},
      {"on the last row", 24, 25},
      {"after the screen has filled", 40, 25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    const termios before = term.SlaveTermios();
    const int earlier = c.earlier;
    term.SpawnFunction([earlier] { return PromptAfterEarlierOutput(earlier); });
    ASSERT_TRUE(term.WaitForText(c.prompt_row, "Phone: (   )    -    "));
    EXPECT_EQ(term.RowText(c.prompt_row - 1).substr(0, 16),
              ("earlier line " + std::to_string(c.earlier) + "   ").substr(0, 16));
    // The prompt in the terminal's own colours, the field in the console's.
    EXPECT_EQ(term.Cell(c.prompt_row, 1).bg_index, PtyTerminal::kDefaultColour);
    EXPECT_EQ(term.Cell(c.prompt_row, 8).bg_index, 7);
    term.Send("5551234567\r");
    ASSERT_EQ(term.WaitExit(), 0);
    // Handed back with the cursor at the start of the line below, like read;
    // on the last row the terminal scrolls for it.
    const int prompt_now = c.prompt_row == 25 ? 24 : c.prompt_row;
    EXPECT_EQ(term.RowText(prompt_now).substr(0, 21), "Phone: (555) 123-4567");
    ExpectHandedBack(term, before, prompt_now + 1);
  }
}

TEST(TerminalConsoleInline, ANarrowTerminalShowsTheNoticeInTheRegion) {
  PtyTerminal term(25, 20);
  term.SpawnFunction([] { return PromptAfterEarlierOutput(2); });
  ASSERT_TRUE(term.WaitForText(3, "Needs 30 columns"));
  EXPECT_EQ(term.RowText(2).substr(0, 14), "earlier line 2");
  term.Send("9");  // dropped: the user cannot see the field
  // Read before the resize: a key and a resize noticed in the same wake
  // count as typed after it.
  ASSERT_TRUE(term.WaitForInputRead());
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForText(3, "Phone: (   )    -    "));
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.RowText(1).substr(0, 14), "earlier line 1");
}

// Prints "Tel " and x's up to `printed` columns on the cursor's line, then
// edits the phone field inline after it, in a region of one row.
int EditAfterText(int printed, InlineStart start, int first_row_columns = 0) {
  std::printf("Tel %s", std::string(static_cast<size_t>(printed - 4), 'x').c_str());
  std::fflush(stdout);
  return EditPhoneInline(TerminalOptions{.inline_region = true,
                                         .inline_start = start,
                                         .first_row_columns = first_row_columns,
                                         .rows = 1,
                                         .columns = 20});
}

// Text already on the cursor's line, and where each InlineStart puts the
// region of one field after it: drawn over from column 1 (the default,
// which asks the terminal nothing), after the text, or on the next line;
// a terminal that does not answer has the region on the next line.
TEST(TerminalConsoleInline, TextOnTheCursorsLineAndWhereTheRegionStarts) {
  struct Case {
    const char* what;
    InlineStart start;
    bool answers;
    int first_row_columns;
    int row;  // where the field's first cell is
    int column;
    bool asks;        // CSI 6 n written
    int printed = 4;  // columns of text before the console starts
  };
  const Case kCases[] = {
      {"the default draws over it", InlineStart::kLineStart, true, 0, 1, 1, false},
      {"after the text", InlineStart::kAfterText, true, 14, 1, 5, true},
      {"the field just fits", InlineStart::kAfterText, true, 14, 1, 67, true, 66},
      {"after the text, the region's columns", InlineStart::kAfterText, true, 0, 1, 5, true},
      {"no room after the text", InlineStart::kAfterText, true, 14, 2, 1, true, 67},
      {"no answer", InlineStart::kAfterText, false, 14, 2, 1, true},
      {"below the text", InlineStart::kBelowText, true, 0, 2, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    term.AnswerQueries(c.answers);
    term.SpawnFunction([c] { return EditAfterText(c.printed, c.start, c.first_row_columns); });
    ASSERT_TRUE(term.WaitFor([&] {
      return term.RowText(c.row).substr(static_cast<size_t>(c.column - 1), 14) ==
                 "(   )    -    " &&
             term.CursorVisible();
    })) << term.ScreenText();
    EXPECT_EQ(term.RawOutputSince(0).find("\x1b[6n") != std::string::npos, c.asks);
    if (c.column > 1 || c.row > 1) {
      EXPECT_EQ(term.RowText(1).substr(0, 3), "Tel");
    }
    EXPECT_EQ(term.CursorRow(), c.row);
    EXPECT_EQ(term.CursorCol(), c.column + 1);
    term.Send("5551234567\r");
    ASSERT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(term.RowText(c.row).substr(static_cast<size_t>(c.column - 1), 14), "(555) 123-4567");
  }
}

// Keys that reach the program before the terminal's answer to the question
// of the cursor's place (typed ahead), or in the same read as the answer,
// are taken as soon as the field is shown, not when the next key comes.
TEST(TerminalConsoleInline, KeysThatCameWithTheAnswerAreTakenAtOnce) {
  struct Case {
    const char* what;
    const char* input;
  };
  const Case kCases[] = {
      {"typed ahead", "555\x1b[1;5R"},
      {"after the answer", "\x1b[1;5R555"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    term.AnswerQueries(false);
    term.SpawnFunction([] { return EditAfterText(4, InlineStart::kAfterText); });
    ASSERT_TRUE(term.WaitForOutput("\x1b[6n"));
    term.Send(c.input);
    ASSERT_TRUE(term.WaitFor([&] { return term.RowText(1).substr(0, 18) == "Tel (555)    -    "; }))
        << term.ScreenText();
    term.Send("1234567\r");
    ASSERT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(term.RowText(1).substr(0, 18), "Tel (555) 123-4567");
  }
}

// After the text, the field is drawn before the terminal has answered the
// question of the cursor's place: the answer then leaves it where it is,
// keys typed meanwhile included, or, when the line has no room for it,
// moves it to the next line with the text left whole.
TEST(TerminalConsoleInline, AfterTextTheFieldIsDrawnBeforeTheTerminalAnswers) {
  struct Case {
    const char* what;
    int printed;  // columns of text before the console starts
    int row;      // where the field's first cell is, once answered
    int column;
  };
  const Case kCases[] = {
      {"room after the text", 4, 1, 5},
      {"no room after the text", 67, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    term.AnswerQueries(false);
    term.SpawnFunction([c] { return EditAfterText(c.printed, InlineStart::kAfterText, 14); });
    // The frame ends by turning autowrap on again; the program waits for
    // the answer a tenth of a second at most, so it goes at once.
    ASSERT_TRUE(term.WaitForOutput("\x1b[?7h"));
    // Cut at the right edge when there is no room.
    const std::string at_cursor = term.RowText(1).substr(static_cast<size_t>(c.printed), 14);
    EXPECT_EQ(at_cursor, std::string("(   )    -    ").substr(0, at_cursor.size()));
    term.Send("\x1b[1;" + std::to_string(c.printed + 1) + "R555");
    ASSERT_TRUE(term.WaitFor([&] {
      return term.RowText(c.row).substr(static_cast<size_t>(c.column - 1), 14) == "(555)    -    ";
    })) << term.ScreenText();
    EXPECT_EQ(term.RowText(1).substr(0, static_cast<size_t>(c.printed)),
              "Tel " + std::string(static_cast<size_t>(c.printed - 4), 'x'));
    if (c.row > 1) {
      EXPECT_EQ(term.RowText(1).substr(static_cast<size_t>(c.printed)), std::string(13, ' '));
    }
    term.Send("1234567\r");
    ASSERT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(term.RowText(c.row).substr(static_cast<size_t>(c.column - 1), 14), "(555) 123-4567");
    EXPECT_EQ(term.CursorRow(), c.row + 1);
  }
}

// A terminal that does not answer the question of the cursor's place holds
// the field after the text only a moment: the program gives up after a
// tenth of a second and draws the region on the next line. The time is
// counted from before the program starts, so it holds at least the wait;
// half a second to spare keeps a loaded machine from failing it, and a
// second (a pause a user notices) fails it always. An answer that comes
// after that is read and dropped: it becomes no key (which a field would
// ignore, but which would start a --timeout's count again).
TEST(TerminalConsoleInline, ATerminalThatDoesNotAnswerHoldsTheFieldAMomentOnly) {
  PtyTerminal term(25, 80);
  term.AnswerQueries(false);
  const auto started = std::chrono::steady_clock::now();
  term.SpawnFunction([] {
    std::printf("Tel ");
    std::fflush(stdout);
    try {
      TerminalConsole console(0, 1,
                              TerminalOptions{.inline_region = true,
                                              .inline_start = InlineStart::kAfterText,
                                              .rows = 1,
                                              .columns = 20});
      console.MoveCursor(1, 1);
      console.Print("Code:");
      const std::optional<Console::Input> input = console.ReadInputFor(std::chrono::seconds(30));
      if (!input) return 3;
      return input->kind == Console::Input::Kind::kKey && input->key == Key::Char('x') ? 0 : 1;
    } catch (const TerminalError&) {
      return 99;
    }
  });
  ASSERT_TRUE(term.WaitFor([&] { return term.RowText(2).substr(0, 5) == "Code:"; }))
      << term.ScreenText();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(600));
  EXPECT_EQ(term.RowText(1).substr(0, 8), "Tel     ") << term.ScreenText();
  // The answer at last, then a key: the key is the first input.
  term.Send("\x1b[1;5Rx");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Whether the terminal sent anything not yet read: looked at in
// non-canonical mode, where a line not ended counts too.
bool InputWaiting() {
  termios modes{};
  tcgetattr(0, &modes);
  termios raw = modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(0, TCSANOW, &raw);
  pollfd in{0, POLLIN, 0};
  const bool waiting = poll(&in, 1, 0) == 1;
  tcsetattr(0, TCSANOW, &modes);
  return waiting;
}

// Waits until at least `count` bytes typed to the terminal can be read,
// looked at in non-canonical mode without echo (which the caller set); false
// after five seconds.
bool InputHolds(int count) {
  for (int tries = 0; tries < 5000; ++tries) {
    int waiting = 0;
    if (ioctl(0, FIONREAD, &waiting) == 0 && waiting >= count) return true;
    usleep(1000);
  }
  return false;
}

// The set-up fails after the question of the cursor's place went out (no
// descriptor is left for the signal pipe): the answer is read and dropped,
// neither echoed once the modes are put back nor left for the shell. The
// answer is made to be there before the program gives up on it: typed
// before the program starts (its echo off meanwhile), so that it waits in
// the input when the question goes out; the test then fails unless the
// program took it.
TEST(TerminalConsoleInline, ASetUpThatFailsAfterAskingLeavesNoAnswerBehind) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtime makes pipes of its own (to check memory it
  // reports on), and dies where none can be had.
  GTEST_SKIP() << "needs a process without free descriptors, which the sanitizers cannot run in";
#endif
  static constexpr std::string_view kAnswer = "\x1b[1;5R";
  PtyTerminal term(25, 80);
  term.AnswerQueries(false);
  const termios before = term.SlaveTermios();
  term.SpawnFunction([] {
    termios modes{};
    tcgetattr(0, &modes);
    termios quiet = modes;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(0, TCSANOW, &quiet);
    std::printf("Tel ");
    std::fflush(stdout);
    if (!InputHolds(static_cast<int>(kAnswer.size()))) return 3;
    tcsetattr(0, TCSANOW, &modes);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = 3;  // 0, 1 and 2 are the terminal: no new descriptor
    setrlimit(RLIMIT_NOFILE, &files);
    const int status = EditPhoneInline(TerminalOptions{
        .inline_region = true, .inline_start = InlineStart::kAfterText, .rows = 1, .columns = 20});
    if (InputWaiting()) return 2;
    return status == 99 ? 0 : 1;
  });
  ASSERT_TRUE(term.WaitForText(1, "Tel"));
  term.Send(kAnswer);
  EXPECT_EQ(term.WaitExit(), 0);
  // The question went out before the failure, or this tests nothing.
  EXPECT_NE(term.RawOutputSince(0).find("\x1b[6n"), std::string::npos);
  EXPECT_EQ(term.RowText(1).substr(0, 8), "Tel     ") << term.ScreenText();
  const termios after = term.SlaveTermios();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
}  // namespace fmtinput
