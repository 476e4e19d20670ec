// The renderer's frames, shown on a real pseudo-terminal read by libvterm:
// what the terminal shows must be the model, cell by cell, with the cursor's
// place, visibility and shape, for a full redraw and for every difference.
#include "renderer.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/unicode/unicode.h"
#include "testing/pty_terminal.h"
#include "testing/screen_rows.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

using enum NamedColor;

// The characters a terminal shows for a model cell's character: the
// character itself (0 is a blank), or a cluster code's characters.
std::u32string ExpectedGlyph(char32_t ch) {
  if (ch == 0) return U" ";
  return IsClusterCode(ch) ? ClusterCharacters(ch) : std::u32string(1, ch);
}

std::u32string ShownGlyph(const PtyTerminal::CellInfo& cell) {
  return cell.chars.empty() ? U" " : cell.chars;
}

// Each character of a UTF-8 text into a cell of its own: for narrow
// characters, the way a console writes them.
void Put(Screen& screen, int row, int column, std::string_view utf8, Color fg, Color bg) {
  const std::u32string text = DecodeUtf8(utf8).value();
  for (const char32_t ch : text) {
    if (column > Screen::kDefaultColumns) break;
    screen.At(row, column++) = Cell{ch, fg, bg};
  }
}

// Characters every terminal shows as themselves in one column, none of
// them a control (C0 or C1): printable ASCII, Latin-1's upper half but the
// soft hyphen (a format character, shown as U+FFFD), box drawing and
// blocks, and signs, arrows and Greek letters from elsewhere.
std::u32string ShownCharacters() {
  std::u32string characters;
  for (char32_t ch = 0x20; ch <= 0x7E; ++ch) characters += ch;
  for (char32_t ch = 0xA0; ch <= 0xFF; ++ch) {
    if (ch != 0xAD) characters += ch;
  }
  for (char32_t ch = 0x2500; ch <= 0x259F; ++ch) characters += ch;
  characters +=
      U"\u0393\u0398\u03A3\u03A6\u03A9\u03B1\u03B4\u03B5\u03C0\u03C3\u03C4\u03C6"
      U"\u2022\u2190\u2191\u2192\u2193\u2194\u2195\u2219\u221A\u221E\u2229\u2248"
      U"\u2261\u2264\u2265\u2302\u25A0\u25B2\u25BA\u25BC\u25C4\u263A\u263C\u2665"
      U"\u2666\u2663\u2660\u266A\u266B\u20AC";
  return characters;
}

class RendererTest : public ::testing::Test {
 protected:
  // Renders the model and shows it; returns the frame's bytes.
  std::string Show() {
    std::string bytes = renderer_.Render(screen_);
    term_.Display(bytes);
    return bytes;
  }

  // The terminal shows the model: every cell, its colours, and the cursor.
  void ExpectTerminalShowsModel() { ExpectTerminalShows(screen_); }

  void ExpectTerminalShows(const Screen& screen) {
    for (int row = 1; row <= Screen::kDefaultRows; ++row) {
      for (int column = 1; column <= Screen::kDefaultColumns; ++column) {
        const Cell& want = screen.At(row, column);
        const PtyTerminal::CellInfo got = term_.Cell(row, column);
        // libvterm keeps no colours of its own for a wide character's
        // right half: only that it is one.
        if (want.IsContinuation()) {
          if (got.continuation) continue;
        } else if (ShownGlyph(got) == ExpectedGlyph(want.ch) && got.width == want.width &&
                   !got.continuation && got.fg_index == PcPaletteIndex(want.fg) &&
                   got.bg_index == PcPaletteIndex(want.bg)) {
          continue;
        }
        {
          ADD_FAILURE() << "cell (" << row << ", " << column << "): U+" << std::hex
                        << static_cast<uint32_t>(want.ch) << std::dec << " width "
                        << int{want.width} << " " << PcPaletteIndex(want.fg) << " on "
                        << PcPaletteIndex(want.bg) << " shows U+" << std::hex
                        << static_cast<uint32_t>(ShownGlyph(got)[0]) << std::dec << " ("
                        << got.chars.size() << " characters) " << got.fg_index << " on "
                        << got.bg_index << "\n"
                        << term_.ScreenText();
          return;
        }
      }
    }
    const CursorState& cursor = screen.cursor;
    ASSERT_EQ(term_.CursorVisible(), cursor.visible);
    if (!cursor.visible) return;
    EXPECT_EQ(term_.CursorRow(), cursor.row);
    EXPECT_EQ(term_.CursorCol(), std::min<int>(cursor.column, Screen::kDefaultColumns));
    // libvterm's shapes: 1 block, 2 underline, 3 bar.
    const int shape = cursor.shape == CursorShape::kBlock       ? 1
                      : cursor.shape == CursorShape::kUnderline ? 2
                                                                : 3;
    EXPECT_EQ(term_.CursorShape(), shape);
  }

  // A demo-like screen: a text on row 3, a field in 0 on 7 at (11, 20) with
  // an underline cursor at its start.
  void DrawFieldScene() {
    Put(screen_, 3, 18, "Test Formatted Input", kWhite, kBlack);
    Put(screen_, 11, 8, "Enter Data: ", kWhite, kBlack);
    Put(screen_, 11, 20, "(   )    -    ", kBlack, kWhite);
    screen_.cursor = CursorState{11, 21, true, CursorShape::kUnderline};
  }

  PtyTerminal term_{25, 80};
  Renderer renderer_;
  Screen screen_;
};

TEST_F(RendererTest, FullRedrawShowsEveryCellInItsColours) {
  for (int row = 1; row <= Screen::kDefaultRows; ++row) {
    for (int column = 1; column <= Screen::kDefaultColumns; ++column) {
      screen_.At(row, column) = Cell{static_cast<char32_t>('A' + (row + column) % 26),
                                     Color::Indexed(static_cast<uint8_t>((row + column) % 16)),
                                     Color::Indexed(static_cast<uint8_t>((row * 3 + column) % 16))};
    }
  }
  screen_.cursor = CursorState{25, 80, true, CursorShape::kBlock};
  const std::string bytes = Show();
  ExpectTerminalShowsModel();
  EXPECT_EQ(term_.ScrolledLines(), 0) << "writing the last cell must not scroll";
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
}

TEST_F(RendererTest, ColoursBecomeTheirSgr) {
  struct Case {
    Color colour;
    std::string_view sgr;  // the SGR that sets it as foreground and background
    int pc;                // the PC palette index the terminal harness reads it as
  };
  static constexpr Case kCases[] = {
      {kBlack, "30;40", 0},
      {kRed, "31;41", 4},
      {kGreen, "32;42", 2},
      {kYellow, "33;43", 6},
      {kBlue, "34;44", 1},
      {kMagenta, "35;45", 5},
      {kCyan, "36;46", 3},
      {kWhite, "37;47", 7},
      {kBrightBlack, "90;100", 8},
      {kBrightRed, "91;101", 12},
      {kBrightGreen, "92;102", 10},
      {kBrightYellow, "93;103", 14},
      {kBrightBlue, "94;104", 9},
      {kBrightMagenta, "95;105", 13},
      {kBrightCyan, "96;106", 11},
      {kBrightWhite, "97;107", 15},
      {Color::Indexed(16), "38;5;16;48;5;16", PtyTerminal::kOtherColour},
      {Color::Indexed(255), "38;5;255;48;5;255", PtyTerminal::kOtherColour},
      {Color::Rgb(1, 2, 3), "38;2;1;2;3;48;2;1;2;3", PtyTerminal::kOtherColour},
  };
  Show();
  for (const Case& test : kCases) {
    SCOPED_TRACE(std::string(test.sgr));
    // The cell before it has other colours, so the frame sets both at once.
    const Color other = test.colour == kRed ? kGreen : kRed;
    screen_.At(5, 4) = Cell{'w', other, other};
    screen_.At(5, 5) = Cell{'x', test.colour, test.colour};
    const std::string bytes = Show();
    EXPECT_NE(bytes.find("\x1b[" + std::string(test.sgr) + "m"), std::string::npos) << bytes;
    EXPECT_EQ(term_.Cell(5, 5).fg_index, test.pc);
    EXPECT_EQ(term_.Cell(5, 5).bg_index, test.pc);
    EXPECT_FALSE(term_.Cell(5, 5).reverse);
    EXPECT_FALSE(term_.Cell(5, 5).bold) << "bright colours must not come from bold";
  }
}

// Every character of a table of those a screen shows, each drawn as
// itself; then a text that would clear the screen, change colours, move and
// ring if its characters reached the terminal as themselves: its controls
// show as U+FFFD (0 as a blank) and act on nothing.
TEST_F(RendererTest, EveryShownCharacterIsDrawnAsItselfAndActsOnNothing) {
  Show();
  const std::u32string characters = ShownCharacters();
  for (size_t i = 0; i < characters.size(); ++i) {
    screen_.At(static_cast<int>(1 + i / 64), static_cast<int>(1 + i % 64)) =
        Cell{characters[i], kWhite, kBlack};
  }
  screen_.cursor = CursorState{10, 5, true, CursorShape::kUnderline};
  std::string bytes = Show();
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
  ExpectTerminalShowsModel();
  EXPECT_EQ(term_.Cell(1, 1).chars, U" ");
  EXPECT_EQ(term_.Cell(2, 32).chars, U"\u00A0");
  EXPECT_EQ(term_.Cell(4, 64).chars, U"\u2541") << "box drawing shows as itself";

  using std::string_view_literals::operator""sv;
  const std::u32string_view text =
      U"\x1b[2J\x1b[31m\r\n\b\x07\x1b"
      U"c\x00\x9b"
      U"2J"sv;
  int column = 1;
  for (const char32_t ch : text) screen_.At(12, column++) = Cell{ch, kBrightYellow, kBlue};
  bytes = Show();
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
  EXPECT_EQ(Row(term_, 12), "\uFFFD[2J\uFFFD[31m\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDc \uFFFD2J");
  for (int c = 1; c < column; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(term_.Cell(12, c).fg_index, PcPaletteIndex(kBrightYellow));
    EXPECT_EQ(term_.Cell(12, c).bg_index, PcPaletteIndex(kBlue));
  }
  EXPECT_EQ(term_.Bells(), 0);
  EXPECT_EQ(term_.ScrolledLines(), 0);
  EXPECT_EQ(term_.CursorRow(), 10);
  EXPECT_EQ(term_.CursorCol(), 5);
}

TEST_F(RendererTest, SmallChangesCostFewBytes) {
  struct Case {
    const char* what;
    void (*change)(Screen&);
    size_t max_bytes;
  };
  static const Case kCases[] = {
      {"nothing", [](Screen&) {}, 0},
      // The first frame left the pen in the field's colours, so the first
      // key costs its glyph alone, as every later one does.
      {"typing in overtype",
       [](Screen& s) {
         s.At(11, 21) = Cell{'5', kBlack, kWhite};
         s.cursor.column = 22;
       },
       1},
      {"typing the next one",
       [](Screen& s) {
         s.At(11, 22) = Cell{'5', kBlack, kWhite};
         s.cursor.column = 23;
       },
       1},
      // The glyph, then ")" and a blank written again to step over them.
      {"typing over a literal gap",
       [](Screen& s) {
         s.At(11, 23) = Cell{'1', kBlack, kWhite};
         s.cursor.column = 26;
       },
       3},
      {"cursor one to the left", [](Screen& s) { s.cursor.column = 25; }, 1},
      {"cursor one to the right", [](Screen& s) { s.cursor.column = 26; }, 1},
      {"insert mode cursor", [](Screen& s) { s.cursor.shape = CursorShape::kBlock; }, 6},
      {"cursor hidden", [](Screen& s) { s.cursor.visible = false; }, 6},
      {"cell far away",
       [](Screen& s) {
         s.At(25, 1) = Cell{'L', kWhite, kBlack};
       },
       20},
  };
  DrawFieldScene();
  Show();
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    test.change(screen_);
    const std::string bytes = Show();
    EXPECT_LE(bytes.size(), test.max_bytes) << testing::PrintToString(bytes);
    ExpectTerminalShowsModel();
  }
}

// A cursor moved back along its row, as Backspace moves it: the fewest
// bytes there, on the whole screen and inline, with the first row shifted
// after text on the line or not. Backspaces up to three cells, a CR alone to
// the terminal's first column (on the whole screen a single backspace ties
// with it and comes first), CSI D further back.
TEST(RendererCursorMoves, AMoveBackAlongTheRowTakesTheFewestBytes) {
  struct Case {
    const char* what;
    bool inline_region;
    int shift;  // columns of text before the region's first row
    int from, to;
    std::string_view bytes;
  };
  const Case kCases[] = {
      {"one back", false, 0, 21, 20, "\b"},
      {"three back", false, 0, 24, 21, "\b\b\b"},
      {"four back", false, 0, 25, 21, "\x1b[4D"},
      {"to column 1 from 2", false, 0, 2, 1, "\b"},
      {"to column 1 from 3", false, 0, 3, 1, "\r"},
      {"inline, one back", true, 0, 21, 20, "\b"},
      {"inline, three back", true, 0, 4, 1, "\r"},
      {"inline, to column 1 from 2", true, 0, 2, 1, "\r"},
      {"inline, four back", true, 0, 30, 26, "\x1b[4D"},
      {"inline shifted, to the row's first cell", true, 2, 2, 1, "\b"},
      {"inline shifted, two back", true, 2, 3, 1, "\b\b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    Renderer renderer(CursorDialect::kXterm, false,
                      c.inline_region
                          ? RenderLayout{.inline_region = true, .rows = 2, .columns = 40}
                          : RenderLayout{});
    if (c.shift > 0) {
      term.Display(std::string(static_cast<size_t>(c.shift), '>'));
      renderer.ShiftFirstRow(c.shift, 30);
    }
    Screen screen = c.inline_region ? Screen(2, 40) : Screen();
    Put(screen, 1, 1, "0123456789012345678901234567890", kBlack, kWhite);
    screen.cursor = {1, c.from, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    const int row = term.CursorRow();
    ASSERT_EQ(term.CursorCol(), c.from + c.shift);
    screen.cursor.column = c.to;
    const std::string bytes = renderer.Render(screen);
    EXPECT_EQ(bytes, c.bytes) << testing::PrintToString(bytes);
    term.Display(bytes);
    EXPECT_EQ(term.CursorRow(), row);
    EXPECT_EQ(term.CursorCol(), c.to + c.shift);
  }
}

TEST_F(RendererTest, RandomDifferencesKeepTheTerminalEqualToTheModel) {
  // The characters of the cells written: those a screen shows as
  // themselves, and clusters of a base and marks, one column each, which
  // the renderer writes in one piece.
  std::u32string characters = ShownCharacters();
  characters += ClusterCode(U"g\u0308");
  characters += ClusterCode(U"a\u0332");
  characters += ClusterCode(U"\u2500\u0338");
  const int last = static_cast<int>(characters.size()) - 1;
  std::mt19937 random(20240611);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Show();
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    // Short runs, often on the same few rows as an editor makes them (so
    // that every kind of cursor move gets used), runs up to the last column,
    // and a cursor anywhere.
    for (int run = pick(0, 3); run > 0; --run) {
      static constexpr int kBusyRows[] = {1, 11, 12, 25};
      const auto row =
          pick(0, 1) == 0 ? kBusyRows[pick(0, 3)] : static_cast<int>(pick(1, Screen::kDefaultRows));
      auto column = static_cast<int>(pick(1, Screen::kDefaultColumns));
      const Color fg = Color::Indexed(static_cast<uint8_t>(pick(0, 15)));
      const Color bg = Color::Indexed(static_cast<uint8_t>(pick(0, 3) == 0 ? pick(0, 15) : 0));
      for (int length = pick(1, 6); length > 0 && column <= Screen::kDefaultColumns; --length) {
        screen_.At(row, column++) = Cell{characters[static_cast<size_t>(pick(0, last))], fg, bg};
      }
    }
    if (pick(0, 1) == 0) {
      screen_.cursor.row = static_cast<int>(std::clamp(screen_.cursor.row + pick(-2, 2), 1, 25));
      screen_.cursor.column =
          static_cast<int>(std::clamp(screen_.cursor.column + pick(-4, 4), 1, 81));
    }
    if (pick(0, 9) == 0) screen_.cursor.visible = !screen_.cursor.visible;
    if (pick(0, 9) == 0) {
      const CursorShape shapes[] = {CursorShape::kUnderline, CursorShape::kBlock,
                                    CursorShape::kBar};
      screen_.cursor.shape = shapes[pick(0, 2)];
    }
    const std::string bytes = Show();
    ASSERT_TRUE(OnlyTerminalConsoleControls(bytes));
    ASSERT_NO_FATAL_FAILURE(ExpectTerminalShowsModel());
    if (HasFailure()) return;
  }
  EXPECT_EQ(term_.ScrolledLines(), 0);
}

TEST_F(RendererTest, UnicodeTextAndWideCharactersShowAsTheModelHoldsThem) {
  MemoryConsole console;
  console.MoveCursor(2, 1);
  console.Print("Größe: Preis (€)");
  console.MoveCursor(3, 1);
  console.SetColor(kBlack, kWhite);
  console.Print("名前: 山田");
  console.SetColor(kWhite, kBlack);
  console.MoveCursor(4, 77);
  console.Print("ab名");  // the pair fits in columns 79 and 80
  console.MoveCursor(5, 78);
  console.Print("abc名");  // no room: dropped
  console.MoveCursor(6, 80);
  console.Print("名");  // half of it would be cut: column 80 stays blank
  screen_ = console.screen();
  const std::string bytes = Show();
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
  ExpectTerminalShowsModel();
  EXPECT_EQ(Row(term_, 2), "Größe: Preis (€)");
  EXPECT_EQ(Row(term_, 3), "名前: 山田");
  EXPECT_EQ(term_.Cell(3, 1).width, 2);
  EXPECT_TRUE(term_.Cell(3, 2).continuation);
  EXPECT_EQ(term_.Cell(3, 3).bg_index, PcPaletteIndex(kWhite));
  EXPECT_EQ(Row(term_, 4, 77), "ab名");
  EXPECT_EQ(term_.Cell(4, 79).chars, U"名");
  EXPECT_EQ(Row(term_, 5, 78), "abc");
  EXPECT_EQ(term_.Cell(6, 80).chars, U" ");
  EXPECT_EQ(term_.Cell(6, 80).width, 1);
  EXPECT_EQ(term_.ScrolledLines(), 0) << "a wide character in the last columns must not wrap";

  // Narrow text over half of a pair, a pair over narrow text: the frame of
  // the difference leaves the terminal as the model.
  console.MoveCursor(3, 2);
  console.Print("x");
  console.MoveCursor(2, 1);
  console.Print("大");
  console.MoveCursor(4, 80);
  console.Print("z");
  screen_ = console.screen();
  EXPECT_TRUE(OnlyTerminalConsoleControls(Show()));
  ExpectTerminalShowsModel();
  EXPECT_EQ(Row(term_, 3), " x前: 山田");
  EXPECT_EQ(Row(term_, 2), "大öße: Preis (€)");
  EXPECT_EQ(Row(term_, 4, 77), "ab z");
}

TEST_F(RendererTest, ControlCharactersInACellNeverReachTheTerminal) {
  Show();
  // Cells that no console would make: the renderer still writes no control.
  const char32_t kCodes[] = {U'\x1b', U'\r',   U'\n',     U'\x07',   U'\x7f',
                             U'\x9b', U'\x85', U'\u202E', U'\u2028', U'\U0010FFFF'};
  int column = 1;
  for (const char32_t code : kCodes) screen_.At(7, column++) = Cell{code, kWhite, kBlack};
  const std::string bytes = Show();
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
  EXPECT_EQ(term_.Bells(), 0);
  EXPECT_EQ(term_.ScrolledLines(), 0);
  for (int c = 1; c < column; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(term_.Cell(7, c).chars, U"\uFFFD");
  }
}

TEST_F(RendererTest, RandomUnicodeTextKeepsTheTerminalEqualToTheModel) {
  // Narrow, wide and zero-width characters written over each other at
  // random, as the console writes them: no frame may split a pair.
  static const char* const kTexts[] = {"Größe", "名前",          "€", "a", "山田太郎", "e\u0301",
                                       "ab",    "\u00e9\u4e00x", "  "};
  std::mt19937 random(20261224);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  MemoryConsole console;
  Show();
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    for (int run = pick(1, 3); run > 0; --run) {
      console.SetColor(Color::Indexed(static_cast<uint8_t>(pick(0, 15))),
                       Color::Indexed(static_cast<uint8_t>(pick(0, 3))));
      console.MoveCursor(static_cast<int>(pick(1, 4)), static_cast<int>(pick(1, 80)));
      console.Print(kTexts[pick(0, static_cast<int>(std::size(kTexts)) - 1)]);
    }
    console.ShowCursorAt(static_cast<int>(pick(1, 4)), static_cast<int>(pick(1, 80)),
                         CursorShape::kUnderline);
    screen_ = console.screen();
    ASSERT_TRUE(OnlyTerminalConsoleControls(Show()));
    ASSERT_NO_FATAL_FAILURE(ExpectTerminalShowsModel());
    if (HasFailure()) return;
  }
  EXPECT_EQ(term_.ScrolledLines(), 0);
}

TEST_F(RendererTest, InvalidateRedrawsEverythingFromScratch) {
  DrawFieldScene();
  Show();
  // Something else wrote on the terminal (a shell while stopped, a resize
  // that reflowed the text): after Invalidate the frame repairs it all.
  term_.Display("\x1b[0m\x1b[H\x1b[2Jjob stopped\r\n$ fg\x1b[5;5H\x1b[41mjunk\x1b[?25h");
  renderer_.Invalidate();
  Show();
  ExpectTerminalShowsModel();
}

// The renderer passes over the rows of the screen it drew last that were
// not written since. Every other screen, however alike its write counts (a
// copy written apart, one assigned over, a new one written as often), is
// compared as ever; a screen resized and back has all its rows looked at.
TEST_F(RendererTest, RowsPassedOverUnreadAreOnlyThoseOfTheSameScreenUnwritten) {
  Screen a;
  Screen b;
  Screen c;
  Screen e;
  // Each Put of five letters on row 3 counts the row five times: the screens
  // below reach equal counts on it with different text.
  const auto put = [](Screen& screen, std::string_view text) {
    Put(screen, 3, 5, text, kWhite, kBlack);
  };
  const struct {
    const char* what;
    std::function<const Screen&()> step;  // returns the screen drawn next
    bool nothing_drawn;
  } kSteps[] = {
      {"a drawn",
       [&]() -> const Screen& {
         put(a, "alpha");
         return a;
       },
       false},
      {"b written as often, drawn",
       [&]() -> const Screen& {
         put(b, "bravo");
         return b;
       },
       false},
      {"a again, unwritten since its frame", [&]() -> const Screen& { return a; }, false},
      {"a drawn again, unwritten", [&]() -> const Screen& { return a; }, true},
      {"a assigned b",
       [&]() -> const Screen& {
         a = b;
         return a;
       },
       false},
      {"a moved into, as often written",
       [&]() -> const Screen& {
         Screen d;
         put(d, "delta");
         a = std::move(d);
         return a;
       },
       false},
      {"a copied to c, then written and drawn",
       [&]() -> const Screen& {
         c = a;
         put(a, "ALPHA");
         return a;
       },
       false},
      {"c written as often apart, drawn",
       [&]() -> const Screen& {
         put(c, "Alpha");
         return c;
       },
       false},
      {"a new screen written as often, drawn",
       [&]() -> const Screen& {
         put(e, "xxxxx");
         put(e, "echo!");
         return e;
       },
       false},
      {"e written on row 20",
       [&]() -> const Screen& {
         Put(e, 20, 50, "far", kWhite, kBlack);
         return e;
       },
       false},
      {"e resized narrower and back",
       [&]() -> const Screen& {
         e.Resize(Screen::kDefaultRows, 40);
         e.Resize(Screen::kDefaultRows, Screen::kDefaultColumns);
         return e;
       },
       false},
      {"e written on row 20 again",
       [&]() -> const Screen& {
         Put(e, 20, 50, "far", kWhite, kBlack);
         return e;
       },
       false},
      {"e resized lower and back",
       [&]() -> const Screen& {
         e.Resize(10, Screen::kDefaultColumns);
         e.Resize(Screen::kDefaultRows, Screen::kDefaultColumns);
         return e;
       },
       false},
      {"e written with what it holds",
       [&]() -> const Screen& {
         put(e, "echo!");
         return e;
       },
       true},
      {"e's cursor shown",
       [&]() -> const Screen& {
         e.cursor = CursorState{3, 7, true, CursorShape::kUnderline};
         return e;
       },
       false},
      {"a cell of e written beside the cursor",
       [&]() -> const Screen& {
         Put(e, 3, 8, "O", kWhite, kBlack);
         return e;
       },
       false},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    const Screen& screen = step.step();
    const std::string bytes = renderer_.Render(screen);
    term_.Display(bytes);
    if (step.nothing_drawn) {
      EXPECT_EQ(bytes, "");
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTerminalShows(screen));
    if (HasFailure()) return;
  }
}

TEST(RendererLargeTerminal, ScreenSitsTopLeftAndTheRestIsCleared) {
  PtyTerminal term(30, 100);
  term.Display("shell output that was there before\r\n$ ./demo\r\n");
  term.Display("\x1b[28;90Hfar away");
  Renderer renderer;
  Screen screen;
  Put(screen, 1, 1, "top left", kWhite, kBlack);
  Put(screen, 25, 73, "the end", kWhite, kBlack);
  term.Display(renderer.Render(screen));
  EXPECT_EQ(term.RowText(1).substr(0, 8), "top left");
  EXPECT_EQ(term.RowText(25).substr(72, 7), "the end");
  EXPECT_EQ(term.RowText(2), std::string(100, ' '));
  EXPECT_EQ(term.RowText(28), std::string(100, ' '));
  EXPECT_EQ(term.Cell(28, 90).bg_index, PtyTerminal::kDefaultColour);
  EXPECT_EQ(term.Cell(1, 81).chars, U"");
}

TEST(RendererNotice, TooSmallNoticeFitsAndSaysBothSizes) {
  PtyTerminal term(10, 30);
  term.Display("something on the screen\r\n");
  Renderer renderer;
  const std::string notice = renderer.RenderTooSmall(10, 30);
  term.Display(notice);
  // The words as one line of text, however the notice wrapped them.
  std::string text;
  for (char ch : term.ScreenText()) {
    if (ch == '\n') ch = ' ';
    if (ch != ' ' || (!text.empty() && text.back() != ' ')) text.push_back(ch);
  }
  EXPECT_NE(text.find("at least 80 columns by 25 rows"), std::string::npos) << text;
  EXPECT_NE(text.find("has 30 by 10"), std::string::npos) << text;
  EXPECT_EQ(text.find("something"), std::string::npos) << text;
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(term.Cell(row, 30).chars, U"") << "row " << row;
  EXPECT_FALSE(term.CursorVisible());
  EXPECT_EQ(term.ScrolledLines(), 0);
  EXPECT_EQ(renderer.RenderTooSmall(10, 30), "") << "the same notice is not drawn twice";
  EXPECT_NE(renderer.RenderTooSmall(12, 30), "") << "a new size gets a new notice";

  // Once the terminal is large enough, the screen comes back whole.
  term.Resize(25, 80);
  Screen screen;
  Put(screen, 2, 2, "back", kWhite, kBlack);
  term.Display(renderer.Render(screen));
  EXPECT_EQ(term.RowText(2).substr(0, 6), " back ");
  EXPECT_EQ(term.ScreenText().find("columns"), std::string::npos);
}

TEST(RendererNotice, NoticeInATinyTerminalNeverScrolls) {
  PtyTerminal term(3, 5);
  Renderer renderer;
  term.Display(renderer.RenderTooSmall(3, 5));
  EXPECT_EQ(term.ScrolledLines(), 0);
  EXPECT_NE(term.RowText(1), "     ");
}

TEST(RendererLeave, CursorEndsBelowTheLastRowWithText) {
  struct Case {
    const char* what;
    int terminal_rows;
    int text_row;  // 0: no text line
    bool field;    // a field in 0 on 7 on row 11: coloured cells count as text
    int cursor_row;
    int scrolled;
  };
  static constexpr Case kCases[] = {
      {"report on row 17", 25, 17, true, 18, 0},
      {"text on the bottom row of a 25-row terminal", 25, 25, true, 25, 1},
      {"text on row 25 of a taller terminal", 30, 25, false, 26, 0},
      {"only the field on row 11", 25, 0, true, 12, 0},
      {"blank screen", 25, 0, false, 1, 0},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    PtyTerminal term(test.terminal_rows, 80);
    Renderer renderer;
    Screen screen;
    if (test.text_row > 0) Put(screen, test.text_row, 5, "last", kWhite, kBlack);
    if (test.field) Put(screen, 11, 20, "    ", kBlack, kWhite);
    screen.cursor = CursorState{11, 21, true, CursorShape::kBlock};
    term.Display(renderer.Render(screen));
    term.Display(renderer.LeaveSequence());
    EXPECT_EQ(term.CursorRow(), test.cursor_row);
    EXPECT_EQ(term.CursorCol(), 1);
    EXPECT_EQ(term.ScrolledLines(), test.scrolled);
    EXPECT_TRUE(term.CursorVisible());
    EXPECT_EQ(term.CursorShape(), 1) << "DECSCUSR 0 is the terminal's default, a block in libvterm";
    if (test.text_row > 0) {
      EXPECT_NE(term.RowText(test.cursor_row - 1).find("last"), std::string::npos)
          << term.ScreenText();
    }
    // What the shell writes next is in the terminal's own colours.
    term.Display("$ ");
    EXPECT_EQ(term.Cell(test.cursor_row, 1).fg_index, PtyTerminal::kDefaultColour);
    EXPECT_EQ(term.Cell(test.cursor_row, 1).bg_index, PtyTerminal::kDefaultColour);
  }
}

// The last row with text is kept from frame to frame: it must follow a row
// that gains text and one that loses it again, above and below the field.
TEST(RendererLeave, LastRowFollowsTextAddedAndTakenAway) {
  struct Step {
    const char* what;
    int row;
    const char* text;  // written at column 5 in 7 on 0
    int cursor_row;    // after the hand-back
  };
  static constexpr Step kSteps[] = {
      {"field only", 0, "", 12},
      {"report on row 20", 20, "report", 21},
      {"text on row 15 as well", 15, "more", 21},
      {"row 20 blanked", 20, "      ", 16},
      {"row 15 blanked", 15, "    ", 12},
      {"text on row 3 above the field", 3, "title", 12},
  };
  Renderer renderer;
  Screen screen;
  Put(screen, 11, 20, "    ", kBlack, kWhite);
  screen.cursor = CursorState{11, 21, true, CursorShape::kUnderline};
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    if (step.row > 0) Put(screen, step.row, 5, step.text, kWhite, kBlack);
    renderer.Render(screen);
    // The hand-back of the renderer that followed every change, shown on a
    // terminal that has the screen drawn whole.
    PtyTerminal term(25, 80);
    term.Display(Renderer().Render(screen));
    term.Display(renderer.LeaveSequence());
    EXPECT_EQ(term.CursorRow(), step.cursor_row);
  }
}

// Rows to erase on the hand-back (a form's help and message lines) go, the
// rest stays, and the cursor ends below what stays, as when the program
// erases them itself and ends; inline the moves are relative, from wherever
// the cursor stands in the region.
TEST(RendererLeave, RowsToEraseGoAndTheCursorEndsBelowWhatStays) {
  const struct {
    const char* what;
    bool inline_region;
    std::vector<int> erase;
    int cursor_row;  // the terminal's row after the hand-back
  } kCases[] = {
      // The field on row 2, the help on row 23, the message on 24: the
      // cursor below the field once they are erased, else below them.
      {"full screen, the lines' rows", false, {23, 24}, 3},
      {"full screen, none", false, {}, 25},
      {"full screen, rows off the screen too", false, {0, 23, 24, 26}, 3},
      // Below "above": the region on rows 2-6, the field on its row 2 (the
      // terminal's 3), the lines on its rows 4 and 5 (the terminal's 5 and
      // 6): the cursor then on the terminal's 4, or 7 without the erase.
      {"inline, the region's rows", true, {4, 5}, 4},
      {"inline, none", true, {}, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const int rows = c.inline_region ? 6 : 25;
    const int help = c.inline_region ? 4 : 23;
    const int top = c.inline_region ? 1 : 0;  // terminal row = top + screen row
    Screen screen(rows, 80);
    Put(screen, 2, 3, "Field: 123", kWhite, kBlack);
    Put(screen, help, 1, "the help", kWhite, kBlack);
    Put(screen, static_cast<int>(help + 1), 1, "a message", kWhite, kBlack);
    screen.cursor = CursorState{2, 12, true, CursorShape::kUnderline};
    PtyTerminal term(25, 80);
    if (c.inline_region) term.Display("above\r\n");
    Renderer renderer(CursorDialect::kXterm, false,
                      RenderLayout{.inline_region = c.inline_region, .rows = rows, .columns = 80});
    term.Display(renderer.Render(screen));
    term.Display(renderer.LeaveSequence(c.erase));
    EXPECT_EQ(TrimmedFrom(term.RowText(top + 2), 1), "  Field: 123");
    const bool erased = !c.erase.empty();
    EXPECT_EQ(TrimmedFrom(term.RowText(top + help), 1), erased ? "" : "the help");
    EXPECT_EQ(TrimmedFrom(term.RowText(top + help + 1), 1), erased ? "" : "a message");
    if (c.inline_region) {
      EXPECT_EQ(TrimmedFrom(term.RowText(1), 1), "above");
    }
    // Below the last row with text that stays: rows erased by a signal
    // leave the shell's prompt where the program's own end would.
    EXPECT_EQ(term.CursorRow(), c.cursor_row);
    EXPECT_EQ(term.CursorCol(), 1);
    EXPECT_EQ(term.ScrolledLines(), 0);
  }
}

TEST(RendererDialect, CursorShapeSequencesFollowTheTerminal) {
  struct Case {
    const char* term;
    std::string_view block, underline, standard;
  };
  static constexpr Case kCases[] = {
      {"xterm-256color", "\x1b[2 q", "\x1b[4 q", "\x1b[0 q"},
      {"screen", "\x1b[2 q", "\x1b[4 q", "\x1b[0 q"},
      {"linux", "\x1b[?6c", "\x1b[?2c", "\x1b[?0c"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.term);
    Renderer renderer(CursorDialectForTerm(test.term));
    Screen screen;
    screen.cursor = CursorState{1, 1, true, CursorShape::kBlock};
    EXPECT_NE(renderer.Render(screen).find(test.block), std::string::npos);
    screen.cursor.shape = CursorShape::kUnderline;
    EXPECT_EQ(renderer.Render(screen), test.underline);
    EXPECT_NE(renderer.LeaveSequence().find(test.standard), std::string::npos);
  }
}

}  // namespace
}  // namespace fmtinput

namespace fmtinput {
namespace {

// An inline region drawn at the cursor's line, as a prompt is: earlier
// output above stays, the terminal scrolls to make room near its bottom,
// and the cursor is left below the region.
TEST(RendererInline, AWideCharacterCutByTheRegionsEdgeShowsBlank) {
  // A region of 10 columns over a model of 80: a pair in columns 10 and 11
  // cannot be shown, and must not spill past the region.
  PtyTerminal term(25, 80);
  Renderer renderer(CursorDialect::kXterm, false,
                    RenderLayout{.inline_region = true, .rows = 1, .columns = 10});
  MemoryConsole console;
  console.MoveCursor(1, 6);
  console.Print("名前ab名");  // 名 6-7, 前 8-9, a 10, b 11, 名 12-13
  console.MoveCursor(1, 1);
  console.Print("x");
  Screen screen = console.screen();
  term.Display(renderer.Render(screen));
  EXPECT_EQ(Row(term, 1), "x    名前a");
  console.MoveCursor(1, 10);
  console.Print("大");  // now 10-11, over 'a' and 'b': half of it beyond the region
  screen = console.screen();
  const std::string frame = renderer.Render(screen);
  term.Display(frame);
  EXPECT_TRUE(OnlyTerminalConsoleControls(frame));
  EXPECT_EQ(Row(term, 1), "x    名前");
  EXPECT_EQ(term.Cell(1, 10).chars, U" ") << "the left half at the region's last column";
  EXPECT_EQ(term.Cell(1, 11).chars, U"") << "nothing past the region";
  EXPECT_EQ(term.ScrolledLines(), 0);
}

TEST(RendererPlain, AWideCharacterTheCutWouldSplitIsLeftOut) {
  // A terminal of 6 columns takes lines of 5: 前 in columns 5-6 would be cut.
  PtyTerminal term(25, 6);
  MemoryConsole console;
  console.Print("ab名前");
  console.MoveCursor(2, 1);
  console.Print("名前x");
  Renderer renderer;
  const std::string bytes = renderer.RenderPlain(console.screen(), 6);
  term.Display(bytes);
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
  EXPECT_EQ(Row(term, 1), "ab名");
  EXPECT_EQ(Row(term, 2), "名前x");
}

TEST(RendererInline, RegionStartsAtTheCursorAndLeavesTheOutputAbove) {
  struct Case {
    const char* what;
    int lines_before;  // lines of earlier output, the cursor below them
    int region_rows;
    int expected_top;  // the terminal row of the region's first row
    int scrolled;
  };
  const Case kCases[] = {
      {"mid-screen", 5, 3, 6, 0},
      {"on the last line", 24, 1, 25, 0},
      {"near the bottom", 23, 4, 22, 2},
      {"a full terminal", 30, 2, 24, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    for (int i = 1; i <= c.lines_before; ++i)
      term.Display("earlier line " + std::to_string(i) + "\r\n");
    Renderer renderer(CursorDialect::kXterm, false,
                      RenderLayout{.inline_region = true,
                                   .rows = static_cast<int>(c.region_rows),
                                   .columns = 30,
                                   .default_colours = true});
    Screen screen;
    Put(screen, 1, 1, "Phone: ", kWhite, kBlack);
    Put(screen, 1, 8, "(555) 123-4567", kBlack, kWhite);
    const auto rows = static_cast<int>(c.region_rows);
    if (rows > 1) Put(screen, rows, 1, "status", kWhite, kBlack);
    screen.cursor = {1, 9, true, CursorShape::kUnderline};
    const std::string frame = renderer.Render(screen);
    term.Display(frame);
    EXPECT_TRUE(OnlyTerminalConsoleControls(frame));
    EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos) << "nothing above the region is erased";
    EXPECT_EQ(term.ScrolledLines(), c.scrolled);
    EXPECT_EQ(term.RowText(c.expected_top).substr(0, 21), "Phone: (555) 123-4567");
    if (rows > 1) {
      EXPECT_EQ(term.RowText(c.expected_top + rows - 1).substr(0, 6), "status");
    }
    const int last_earlier = c.expected_top - 1;
    if (last_earlier >= 1) {
      EXPECT_EQ(term.RowText(last_earlier).substr(0, 16),
                ("earlier line " + std::to_string(c.lines_before) + "   ").substr(0, 16));
    }
    EXPECT_EQ(term.CursorRow(), c.expected_top);
    EXPECT_EQ(term.CursorCol(), 9);
    // The prompt in the terminal's own colours, the field in its own.
    EXPECT_EQ(term.Cell(c.expected_top, 1).bg_index, PtyTerminal::kDefaultColour);
    EXPECT_EQ(term.Cell(c.expected_top, 1).fg_index, PtyTerminal::kDefaultColour);
    EXPECT_EQ(term.Cell(c.expected_top, 8).bg_index, PcPaletteIndex(kWhite));

    // A key's change costs what it costs on the full screen: the glyph.
    Put(screen, 1, 9, "9", kBlack, kWhite);
    screen.cursor.column = 10;
    EXPECT_EQ(renderer.Render(screen), "9");

    // Handing back: on the line below the region's last row with text (the
    // terminal scrolls when that is its last line), colours reset.
    term.Display(renderer.Render(screen) + renderer.LeaveSequence());
    EXPECT_EQ(term.CursorCol(), 1);
    EXPECT_EQ(term.RowText(term.CursorRow() - 1).substr(0, 6), rows > 1 ? "status" : "Phone:");
    EXPECT_EQ(term.RowText(term.CursorRow()), std::string(80, ' '));
  }
}

// A first row shifted after text already on the cursor's line: the text
// stays, the first row's cells follow it, the rows below start at column 1,
// and moves between the rows, the erasing of rows and the hand-back all
// count the shift on the first row only.
TEST(RendererInline, AShiftedFirstRowKeepsTheTextBeforeIt) {
  struct Case {
    const char* what;
    int lines_before;
    int expected_top;
    int scrolled;
  };
  const Case kCases[] = {
      {"mid-screen", 5, 6, 0},
      {"on the last line", 24, 23, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    for (int i = 1; i <= c.lines_before; ++i)
      term.Display("earlier line " + std::to_string(i) + "\r\n");
    term.Display("Phone: ");
    Renderer renderer(CursorDialect::kXterm, false,
                      RenderLayout{.inline_region = true, .rows = 3, .columns = 40});
    renderer.ShiftFirstRow(7, 14);
    Screen screen(3, 40);
    Put(screen, 1, 1, "(555) 123-4567", kBlack, kWhite);
    Put(screen, 1, 20, "beyond", kWhite, kBlack);  // past the row's 14 cells: not shown
    Put(screen, 2, 1, "help", kWhite, kBlack);
    screen.cursor = {1, 2, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.ScrolledLines(), c.scrolled);
    const int top = c.expected_top;
    EXPECT_EQ(term.RowText(top).substr(0, 22), "Phone: (555) 123-4567 ");
    EXPECT_EQ(term.RowText(top).find("beyond"), std::string::npos);
    EXPECT_EQ(term.RowText(top + 1).substr(0, 5), "help ");
    EXPECT_EQ(term.RowText(top - 1).substr(0, 13), "earlier line ");
    EXPECT_EQ(term.CursorRow(), top);
    EXPECT_EQ(term.CursorCol(), 9);

    // A message below, then back into the field, then a digit typed there.
    Put(screen, 3, 1, "status", kWhite, kBlack);
    screen.cursor = {3, 7, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.RowText(top + 2).substr(0, 7), "status ");
    EXPECT_EQ(term.CursorCol(), 7);
    screen.cursor = {1, 8, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.CursorRow(), top);
    EXPECT_EQ(term.CursorCol(), 15);
    Put(screen, 1, 8, "9", kBlack, kWhite);
    screen.cursor = {1, 9, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.RowText(top).substr(0, 21), "Phone: (555) 193-4567");

    // Handed back with every row erased: the text before the first row
    // stays; the cursor ends on the line below it, at column 1.
    term.Display(renderer.LeaveSequence({1, 2, 3}));
    const int below = term.CursorRow();
    EXPECT_EQ(term.CursorCol(), 1);
    EXPECT_EQ(term.RowText(below - 1).substr(0, 8), "Phone:  ");
    EXPECT_EQ(term.RowText(below - 1).find('('), std::string::npos);
    EXPECT_EQ(term.RowText(below), std::string(80, ' '));
    EXPECT_EQ(term.RowText(below + 1), std::string(80, ' '));

    // After a hand-back and a new region (fg), the first row is at column 1.
    renderer.Relocate();
    term.Display("\r\n");
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.RowText(term.CursorRow()).substr(0, 14), "(555) 193-4567");
  }
}

// A region drawn at the cursor before the terminal has said where the
// cursor is: the first frame must come out right wherever the text before
// it ends, keep the text, scroll only for the region's rows, and be cut at
// the right edge rather than wrap when the line lacks room. Once the column
// is known the region stays, and later frames move and draw as if it had
// been known from the start; with no room after the text it goes below.
TEST(RendererInline, AFirstRowDrawnBeforeItsColumnIsKnown) {
  struct Case {
    const char* what;
    int lines_before;
    int text_before;  // columns of text on the cursor's line
    int rows;         // the region's
    int top;          // the line the first frame's first row is on
    int scrolled;
  };
  const Case kCases[] = {
      {"after text, mid-screen", 5, 7, 3, 6, 0},
      {"after text, on the last line", 24, 7, 3, 23, 2},
      {"at column 1", 5, 0, 3, 6, 0},
      {"one row, on the last line", 24, 7, 1, 25, 0},
      {"no room after the text", 5, 70, 3, 6, 0},
      {"no room, one row, on the last line", 24, 70, 1, 25, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(25, 80);
    for (int i = 1; i <= c.lines_before; ++i) {
      term.Display("earlier line " + std::to_string(i) + (i < 25 ? "\r\n" : ""));
    }
    const std::string text(static_cast<size_t>(c.text_before), '>');
    term.Display(text);
    Renderer renderer(
        CursorDialect::kXterm, false,
        RenderLayout{
            .inline_region = true, .rows = c.rows, .columns = 40, .default_colours = true});
    renderer.StartAtCursor(14);
    Screen screen(c.rows, 40);
    Put(screen, 1, 1, "(555) 123-4567", kBlack, kWhite);
    Put(screen, 1, 20, "beyond", kWhite, kBlack);  // past the first row's 14 cells
    if (c.rows > 1) Put(screen, 2, 1, "help", kWhite, kBlack);
    screen.cursor = {1, 2, true, CursorShape::kUnderline};
    const std::string first = renderer.Render(screen);
    ASSERT_TRUE(OnlyTerminalConsoleControls(first)) << testing::PrintToString(first);
    term.Display(first);
    EXPECT_EQ(term.ScrolledLines(), c.scrolled);
    const int top = c.top;
    EXPECT_EQ(term.RowText(top - 1).substr(0, 13), "earlier line ");
    // Cut at the right edge, where every cell past it lands in the last column.
    const std::string shown = text + "(555) 123-4567";
    EXPECT_EQ(term.RowText(top).substr(0, 79), (shown + std::string(80, ' ')).substr(0, 79));
    if (c.rows > 1) {
      EXPECT_EQ(term.RowText(top + 1).substr(0, 5), "help ");
    }
    EXPECT_EQ(term.CursorRow(), top);
    EXPECT_EQ(term.CursorCol(), c.text_before + 2);
    // Autowrap is on again once the frame is written.
    EXPECT_NE(first.find("\x1b[?7l"), std::string::npos);
    EXPECT_TRUE(first.ends_with("\x1b[?7h")) << testing::PrintToString(first);
    // A second frame while the column is still unknown draws the region
    // again from the saved cursor, in place, scrolling nothing more.
    screen.cursor = {1, 5, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    screen.cursor = {1, 2, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.ScrolledLines(), c.scrolled);
    EXPECT_EQ(term.RowText(top).substr(0, 79), (shown + std::string(80, ' ')).substr(0, 79));
    EXPECT_EQ(term.CursorRow(), top);
    EXPECT_EQ(term.CursorCol(), c.text_before + 2);

    if (c.text_before + 14 > 80) {
      // No room: taken away, and drawn from column 1 of the next line.
      term.Display(renderer.LeaveCursorLine());
      term.Display(renderer.Render(screen));
      const int now = term.CursorRow();
      EXPECT_EQ(term.RowText(now - 1), text + std::string(10, ' '));
      EXPECT_EQ(term.RowText(now).substr(0, 40), "(555) 123-4567     beyond               ");
      EXPECT_EQ(term.CursorCol(), 2);
      continue;
    }
    renderer.PlaceFirstRow(static_cast<int>(c.text_before));
    // At column 1 the first row shows all of its cells, which only the
    // next frame draws; after text it stays as it was.
    const std::string next = renderer.Render(screen);
    EXPECT_EQ(next.empty(), c.text_before > 0) << testing::PrintToString(next);
    term.Display(next);
    EXPECT_EQ(term.RowText(top).find("beyond") != std::string::npos, c.text_before == 0);
    EXPECT_EQ(term.CursorCol(), c.text_before + 2);
    // Later frames: to another row and back, then a digit typed.
    if (c.rows > 1) {
      screen.cursor = {2, 5, true, CursorShape::kUnderline};
      term.Display(renderer.Render(screen));
      EXPECT_EQ(term.CursorRow(), top + 1);
      EXPECT_EQ(term.CursorCol(), 5);
    }
    screen.cursor = {1, 8, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.CursorRow(), top);
    EXPECT_EQ(term.CursorCol(), c.text_before + 8);
    Put(screen, 1, 8, "9", kBlack, kWhite);
    screen.cursor = {1, 9, true, CursorShape::kUnderline};
    term.Display(renderer.Render(screen));
    EXPECT_EQ(term.RowText(top).substr(0, shown.size()), text + "(555) 193-4567");
    // Handed back with the help row erased: the cursor below the field.
    term.Display(renderer.LeaveSequence({2}));
    EXPECT_EQ(term.CursorCol(), 1);
    EXPECT_EQ(term.RowText(term.CursorRow() - 1).substr(0, shown.size()), text + "(555) 193-4567");
  }
}

// Signals may hand the terminal back before the column is known: the rows
// to erase are found from the saved cursor, the text before the region
// stays, and autowrap is on again even if the frame was cut short.
TEST(RendererInline, AHandBackBeforeTheColumnIsKnown) {
  PtyTerminal term(25, 80);
  term.Display("earlier\r\nPhone: ");
  Renderer renderer(CursorDialect::kXterm, false,
                    RenderLayout{.inline_region = true, .rows = 2, .columns = 40});
  renderer.StartAtCursor(14);
  Screen screen(2, 40);
  Put(screen, 1, 1, "(555) 123-4567", kBlack, kWhite);
  Put(screen, 2, 1, "help", kWhite, kBlack);
  screen.cursor = {1, 3, true, CursorShape::kUnderline};
  const std::string first = renderer.Render(screen);
  // Cut short before its end: autowrap is still off.
  term.Display(first.substr(0, first.find("help")));
  const std::string leave = renderer.LeaveSequence({1, 2});
  EXPECT_NE(leave.find("\x1b[?7h"), std::string::npos);
  term.Display(leave);
  EXPECT_EQ(term.RowText(1).substr(0, 8), "earlier ");
  EXPECT_EQ(term.RowText(2), "Phone: " + std::string(73, ' '));
  EXPECT_EQ(term.RowText(3), std::string(80, ' '));
  EXPECT_EQ(term.CursorRow(), 3);  // below the text before the region
  EXPECT_EQ(term.CursorCol(), 1);
  term.Display(std::string(85, 'w'));  // wraps: autowrap is on
  EXPECT_EQ(term.RowText(4).substr(0, 6), "wwwww ");
}

TEST(RendererInline, InvalidateRedrawsInPlaceAndRelocateStartsANewRegion) {
  PtyTerminal term(25, 80);
  term.Display("$ earlier\r\n");
  Renderer renderer(CursorDialect::kXterm, false,
                    RenderLayout{.inline_region = true, .rows = 2, .columns = 20});
  Screen screen;
  Put(screen, 1, 1, "Name: ", kWhite, kBlack);
  Put(screen, 2, 1, "help", kWhite, kBlack);
  screen.cursor = {1, 7, true, CursorShape::kUnderline};
  term.Display(renderer.Render(screen));
  term.Display("\x1b[2;3Hjunk");  // something wrote over the region
  renderer.Invalidate();
  term.Display(renderer.Render(screen));
  EXPECT_EQ(term.RowText(1).substr(0, 9), "$ earlier");
  EXPECT_EQ(term.RowText(2).substr(0, 10), "Name:     ");
  EXPECT_EQ(term.RowText(3).substr(0, 5), "help ");

  // Handed back and taken again: the shell wrote below; a new region there.
  term.Display(renderer.LeaveSequence() + "[1]+ Stopped\r\n$ fg\r\n");
  renderer.Relocate();
  term.Display(renderer.Render(screen));
  EXPECT_EQ(term.RowText(5).substr(0, 4), "$ fg");
  EXPECT_EQ(term.RowText(6).substr(0, 6), "Name: ");
  EXPECT_EQ(term.RowText(7).substr(0, 4), "help");
}

TEST(RendererInline, TooNarrowNoticeStaysInTheRegion) {
  PtyTerminal term(25, 40);
  term.Display("output above\r\n");
  Renderer renderer(CursorDialect::kXterm, false,
                    RenderLayout{.inline_region = true, .rows = 2, .columns = 60});
  term.Display(renderer.RenderTooSmall(25, 40));
  EXPECT_EQ(term.RowText(1).substr(0, 12), "output above");
  std::string text = term.RowText(2) + term.RowText(3);
  EXPECT_NE(text.find("Needs 60 columns, has 40."), std::string::npos) << text;
  term.Display(renderer.LeaveSequence());
  EXPECT_EQ(term.CursorRow(), 4);
  EXPECT_EQ(term.CursorCol(), 1);

  // Wide enough but too low: the notice says so.
  PtyTerminal low(3, 80);
  Renderer tall(CursorDialect::kXterm, false,
                RenderLayout{.inline_region = true, .rows = 5, .columns = 60});
  low.Display(tall.RenderTooSmall(3, 80));
  EXPECT_NE(low.ScreenText().find("Needs 5 rows, has 3."), std::string::npos) << low.ScreenText();
}

// The notice in the user's language: the library's catalogue, the sizes
// in their places, the rows counted and cut in characters, not bytes.
TEST(RendererInline, TooSmallNoticeInTheUsersLanguage) {
  const char* const was = std::setlocale(LC_MESSAGES, nullptr);
  const std::string before = was == nullptr ? "C" : was;
  if (std::setlocale(LC_MESSAGES, "de_DE.UTF-8") == nullptr) {
    if (std::getenv("CI") != nullptr) FAIL() << "no locale de_DE.UTF-8";
    GTEST_SKIP() << "no locale de_DE.UTF-8";
  }
  bindtextdomain("fmtinput", FI_LOCALE_BUILD_DIR);
  PtyTerminal term(25, 80);
  Renderer renderer(CursorDialect::kXterm, false,
                    RenderLayout{.inline_region = true, .rows = 2, .columns = 90});
  term.Display(renderer.RenderTooSmall(25, 80));
  const std::string text = term.RowText(1) + " " + term.RowText(2);
  // Rows of 14 characters: "größer machen." fits one (16 bytes); rows of
  // 3: "größer" is cut between two letters.
  PtyTerminal narrow(25, 15);
  Renderer full(CursorDialect::kXterm, false,
                RenderLayout{.inline_region = false, .rows = 2, .columns = 90});
  narrow.Display(full.RenderTooSmall(25, 15));
  PtyTerminal tiny(60, 4);
  Renderer tiny_full(CursorDialect::kXterm, false,
                     RenderLayout{.inline_region = false, .rows = 2, .columns = 90});
  tiny.Display(tiny_full.RenderTooSmall(60, 4));
  std::setlocale(LC_MESSAGES, before.c_str());
  EXPECT_NE(text.find("Braucht 90 Spalten, hat 80. Bitte das Terminal breiter machen."),
            std::string::npos)
      << text;
  EXPECT_NE(narrow.ScreenText().find("größer machen."), std::string::npos) << narrow.ScreenText();
  EXPECT_NE(tiny.ScreenText().find("grö \nßer"), std::string::npos) << tiny.ScreenText();
}

}  // namespace
}  // namespace fmtinput
