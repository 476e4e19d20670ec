// Bad input on the terminal, end to end: random bytes and escape sequences
// typed into every case of the demonstration, and fields the demonstration
// has no case for (control bytes and 255s in the value, a value longer than
// its format, formats as wide as the screen and of 32,767 characters) run by
// field_probe. Everything is read through libvterm, as a user would see it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_probe.h"
#include "fmtinput/console/console.h"
#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/key_string.h"
#include "testing/demo_screen.h"
#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const char* const kDemo = FI_DEMO_PATH;
const char* const kProbe = FI_PROBE_PATH;

// Under each demo format, worked out by hand, the positions whose characters
// Enter returns ('d'): the placeholders, and a decimal format's '.'.
const char* const kDemoDataPositions[] = {
    " ddd   dd   dddd           ",                   // (999)-(99)-(9999) SS number
    "       ddd        ",                            // before 999 integer
    "dddddd ",                                       // 999.99
    "      d",                                       // (Y/N):*
    "ddd dddd                   ",                   // 999-9999  seven digit phone
    "       ddd  ddd dddd",                          // Phone:(999) 999-9999
    " ddd  ddd dddd",                                // (999) 999-9999
    "dd dd dd",                                      // 19/39/99
    "       ddd dddd",                               // ACC NO:@99-9999
    "ddddddddddddddd",                               // @@@@@@@@@@@@@@@
    "                                          d"};  // Press TAB key ... exit):~

// What Enter returns for a field shown as `shown`: the characters at the data
// positions, without the spaces at either end.
std::string ReturnedFor(std::string_view shown, std::string_view data_positions) {
  std::string kept;
  for (size_t i = 0; i < shown.size() && i < data_positions.size(); ++i) {
    if (data_positions[i] == 'd') kept.push_back(shown[i]);
  }
  const size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return kept.substr(first, kept.find_last_not_of(' ') - first + 1);
}

constexpr int kFieldRow = kDemoFieldRow;
constexpr int kFieldColumn = kDemoFieldColumn;

std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// Each case in turn gets a few hundred random keys; the program must go on,
// the field keep its format and colours, the rest of the screen stay as it
// was, and Enter must then report what the field shows.
TEST(BadInputOnTheDemo, RandomTypingLeavesEveryCaseIntact) {
  PtyTerminal term;
  term.Spawn({kDemo});
  for (int number = 1; number <= 11; ++number) {
    SCOPED_TRACE("case " + std::to_string(number));
    const std::string format = DemoCaseFormat(number);
    const std::string_view data_positions = kDemoDataPositions[number - 1];
    ASSERT_EQ(data_positions.size(), format.size());
    const int field_end = kFieldColumn + static_cast<int>(format.size()) - 1;
    ASSERT_TRUE(term.WaitFor([&] { return DemoFieldOpen(term, format); })) << term.ScreenText();
    ASSERT_TRUE(term.WaitForQuiet());
    std::vector<std::string> rows_before;
    for (int row = 1; row <= 25; ++row) rows_before.push_back(RowCells(term, row));
    const std::string beside_field = RowCells(term, kFieldRow, 1, kFieldColumn - 1) +
                                     RowCells(term, kFieldRow, field_end + 1, 80);

    term.Send(RandomTyping(static_cast<uint32_t>(1000 + number), 300));
    ASSERT_TRUE(term.WaitForQuiet(300, 30000));
    ASSERT_FALSE(term.Exited()) << term.ScreenText();
    for (int row = 1; row <= 25; ++row) {
      if (row != kFieldRow) {
        EXPECT_EQ(RowCells(term, row), rows_before[static_cast<size_t>(row - 1)]) << "row " << row;
      }
    }
    EXPECT_EQ(RowCells(term, kFieldRow, 1, kFieldColumn - 1) +
                  RowCells(term, kFieldRow, field_end + 1, 80),
              beside_field);
    EXPECT_EQ(FieldFault(term, format, kFieldRow, kFieldColumn), "") << term.ScreenText();
    EXPECT_EQ(term.ScrolledLines(), 0);
    EXPECT_FALSE(term.AltScreen());

    // Enter reports the field's data. A decimal field may hold vacated
    // cells, which show blank: there only the characters are compared.
    const std::string shown = FieldTextShown(term, format, kFieldRow, kFieldColumn);
    term.Send("\r");
    ASSERT_TRUE(term.WaitForText(25, "Look for 5 seconds")) << term.ScreenText();
    const std::string returned = Row(term, 14, 28);
    if (format.find('.') != std::string_view::npos) {
      EXPECT_EQ(WithoutSpaces(returned), WithoutSpaces(ReturnedFor(shown, data_positions)));
    } else {
      EXPECT_EQ(returned, ReturnedFor(shown, data_positions)) << "field " << shown;
      EXPECT_EQ(Row(term, 13), "       Length of string:  " + std::to_string(returned.size()));
    }
    // A key during the pause ends it and reaches the next field; after case
    // 11, Tab ends case 1 and the program.
    term.Send(number < 11 ? "\x1b[D" : "\t");
  }
  EXPECT_EQ(term.WaitExit(), 0) << term.ScreenText();
}

// One key as the terminal sends it and as the editor reads it.
struct Key {
  std::string bytes;
  std::string key;
};

Key Typed(char ch) { return {std::string(1, ch), std::string(1, ch)}; }
const Key kEndKey{"\x1b[F", ExtendedKey(scan::kEnd)};
const Key kHomeKey{"\x1b[H", ExtendedKey(scan::kHome)};
const Key kLeftKey{"\x1b[D", ExtendedKey(scan::kLeft)};
const Key kRightKey{"\x1b[C", ExtendedKey(scan::kRight)};
const Key kInsKey{"\x1b[2~", ExtendedKey(scan::kIns)};
const Key kDelKey{"\x1b[3~", ExtendedKey(scan::kDel)};

struct ProbeRun {
  const char* what;
  ProbeCase probe;
  std::vector<Key> keys;  // typed before Enter
  std::string returned;   // what the call returns, worked out by hand
};

std::string Repeat(std::string_view pattern, size_t length) {
  std::string text;
  while (text.size() < length) text += pattern;
  text.resize(length);
  return text;
}

const std::vector<ProbeRun>& ProbeRuns() {
  static const std::string kControlBytes(
      "\x1b[2J\x1b[31mX\r\n\b\x07\x00\x1b"
      "c|\x1b[H\x7f",
      22);
  static const std::vector<ProbeRun> kRuns = {
      // Del on the last of 24 free positions removes one of the two blanks
      // after the value: the value comes back as it went in.
      {"control bytes in the value are glyphs",
       {kControlBytes, std::string(24, '&'), 12, 10},
       {kEndKey, kDelKey},
       kControlBytes},
      // The 255s stand where vacated cells would: the result skips them.
      {"a value of 255s",
       {std::string(12, '\xff'), std::string(12, '&'), 12, 30},
       {Typed('a'), Typed('b')},
       "ab"},
      // Six integer characters (the value has no '.') do not fit the three
      // places of "999.99": those show "***", the fraction "00"; then '4'
      // goes on position 2.
      {"a value of 255s in a decimal format",
       {std::string(6, '\xff'), "999.99", 12, 30},
       {kRightKey, Typed('4')},
       "*4*.00"},
      // Cut to 14 characters, of which the 10 placeholders show the first 10.
      {"a value longer than the format",
       {"5550123456" + std::string(200, '7') + "\x1b[2J", "(999) 999-9999", 12, 20},
       {Typed('9'), kEndKey, Typed('1')},
       "9550123451"},
      // 80 columns: five "(999) 999-9999 " and "(999)", 53 placeholders, dealt
      // "0123456789" over and over. End lands on the last placeholder ('2'
      // becomes '5'); the '1' inserted at the first pushes that '5' out.
      {"a format as wide as the screen, on the last row",
       {Repeat("0123456789", 70), Repeat("(999) 999-9999 ", 80), 25, 1},
       {kEndKey, Typed('5'), kHomeKey, kInsKey, Typed('1')},
       "1" + Repeat("0123456789", 50) + "01"},
      // 'y' then 'z' on column 80; the 'w' inserted at the front pushes 'z' out.
      {"80 placeholders on the last row, typed up to column 80",
       {std::string(80, 'x'), std::string(80, '&'), 25, 1},
       {kEndKey, Typed('y'), kRightKey, Typed('z'), kInsKey, kHomeKey, Typed('w')},
       "w" + std::string(79, 'x')},
      // 5,461 times "99999-" and a last '9': 27,306 placeholders. '7' goes on
      // the last, '8' on the one before the last '-'. Del on the first moves
      // everything one placeholder left; the 27,299 blanks between "2345" and
      // "87" lie inside the data and stay in the result.
      {"a format of 32,767 characters",
       {"12345", Repeat("99999-", 32767), 12, 1},
       {kEndKey, Typed('7'), kLeftKey, Typed('8'), kHomeKey, kDelKey},
       "2345" + std::string(27299, ' ') + "87"},
      {"a format longer than 32,767 characters is cut",
       {"42", std::string(40000, '9'), 12, 1},
       {kEndKey, Typed('3')},
       "42" + std::string(32764, ' ') + "3"},
  };
  return kRuns;
}

void SpawnProbe(PtyTerminal& term, const ProbeCase& probe) {
  term.Spawn({kProbe, EscapeBytes(probe.value), EscapeBytes(probe.format),
              std::to_string(probe.row), std::to_string(probe.column)});
}

// The row the cursor is handed back on: below the last row with something
// shown, the last row itself (after a scroll) when that is row 25.
int HandBackRow(const Screen& screen) {
  int last = 0;
  for (int16_t row = 1; row <= Screen::kDefaultRows; ++row) {
    for (int16_t col = 1; col <= Screen::kDefaultColumns; ++col) {
      const Cell& cell = screen.At(row, col);
      if ((cell.ch != U' ' && cell.ch != 0) || cell.bg != NamedColor::kBlack) last = row;
    }
  }
  return std::min(last + 1, 25);
}

// A test of the terminal backend: the terminal shows exactly what the
// in-memory console shows for the same call and keys, when the field opens
// and after Enter with the report. The screens it compares come from the
// same editor, so for the editor itself it relies on the result worked out
// by hand for each run.
TEST(BadInputOnAField, TheTerminalBackendShowsWhatTheMemoryConsoleShows) {
  for (const ProbeRun& run : ProbeRuns()) {
    SCOPED_TRACE(run.what);
    MemoryConsole model;
    Screen opened;
    model.OnKeyRead([&opened](const MemoryConsole& console) {
      if (console.keys_read() == 0) opened = console.screen();
    });
    for (const Key& key : run.keys) model.PushKey(KeyOf(key.key));
    model.PushKey(KeyOf("\r"));
    const std::string returned = RunFieldProbe(model, run.probe);
    EXPECT_EQ(returned.size(), run.returned.size());
    EXPECT_TRUE(returned == run.returned) << "returned " << EscapeBytes(returned).substr(0, 200);

    PtyTerminal term;
    const termios before = term.SlaveTermios();
    SpawnProbe(term, run.probe);
    ASSERT_TRUE(term.WaitFor([&] { return ScreenDifference(term, opened).empty(); }, 20000))
        << ScreenDifference(term, opened) << term.ScreenText();
    for (const Key& key : run.keys) term.Send(key.bytes);
    term.Send("\r");
    ASSERT_TRUE(term.WaitFor([&] { return ScreenDifference(term, model.screen()).empty(); }, 20000))
        << ScreenDifference(term, model.screen()) << term.ScreenText();
    EXPECT_EQ(term.Bells(), model.bells());
    EXPECT_EQ(term.ScrolledLines(), 0);
    term.Send(" ");
    EXPECT_EQ(term.WaitExit(20000), 0);
    ExpectHandedBack(term, before, HandBackRow(model.screen()));
  }
}

// Random typing into the same fields: the program goes on, the field keeps
// its format, colours and width, and nothing else on the screen changes.
TEST(BadInputOnAField, RandomTypingKeepsTheField) {
  uint32_t seed = 2000;
  for (const ProbeRun& run : ProbeRuns()) {
    SCOPED_TRACE(run.what);
    const ProbeCase& probe = run.probe;
    const std::string_view format = FieldFormat(probe.format);
    const int field_end = std::min<int>(probe.column + static_cast<int>(format.size()) - 1, 80);
    PtyTerminal term;
    SpawnProbe(term, probe);
    ASSERT_TRUE(
        term.WaitFor([&] { return term.CursorVisible() && term.CursorRow() == probe.row; }, 20000))
        << term.ScreenText();
    ASSERT_TRUE(term.WaitForQuiet());
    std::vector<std::string> rows_before;
    for (int row = 1; row <= 25; ++row) rows_before.push_back(RowCells(term, row));
    const std::string beside_field = RowCells(term, probe.row, 1, probe.column - 1) +
                                     RowCells(term, probe.row, field_end + 1, 80);

    term.Send(RandomTyping(++seed, 300));
    ASSERT_TRUE(term.WaitForQuiet(300, 60000));
    ASSERT_FALSE(term.Exited()) << term.ScreenText();
    for (int row = 1; row <= 25; ++row) {
      if (row != probe.row) {
        EXPECT_EQ(RowCells(term, row), rows_before[static_cast<size_t>(row - 1)]) << "row " << row;
      }
    }
    EXPECT_EQ(RowCells(term, probe.row, 1, probe.column - 1) +
                  RowCells(term, probe.row, field_end + 1, 80),
              beside_field);
    EXPECT_EQ(FieldFault(term, format, probe.row, probe.column), "") << term.ScreenText();
    EXPECT_EQ(term.ScrolledLines(), 0);

    term.Send("\r");
    ASSERT_TRUE(term.WaitFor(
        [&] { return term.ScreenText().find("exit 5 length") != std::string::npos; }, 20000))
        << term.ScreenText();
    term.Send(" ");
    EXPECT_EQ(term.WaitExit(20000), 0);
  }
}

}  // namespace
}  // namespace fmtinput
