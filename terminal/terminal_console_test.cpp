// The terminal backend on a real pseudo-terminal read by libvterm. Each test
// runs a small script on a TerminalConsole in a child process whose terminal
// is the pty, types keys into it and looks at what libvterm shows.
#include "fmtinput/console/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testing/console_on_pty.h"
#include "testing/detached_run.h"
#include "testing/keys.h"
#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

using enum NamedColor;
using test_key::Typed;

using namespace test_console;  // NOLINT(google-build-using-namespace)

// A key read without waiting as the scripts show it: its name ("a",
// "Enter", "Ctrl+X"), or nothing when no key waited.
std::string NameOf(const std::optional<Key>& key) { return key ? KeyName(*key) : std::string(); }

// A reader that takes only ASCII characters (and every named key), as a
// field of a narrower character set than Unicode would be.
class AsciiOnly final : public KeyFilter {
 public:
  bool Takes(const Key& key) const override { return !key.IsCharacter() || key.character < 0x80; }
};
const AsciiOnly kAsciiOnly;

// Waits until stdin has at least `count` bytes waiting, without reading them.
void WaitForTypedBytes(int count) {
  int waiting = 0;
  while (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting < count) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    poll(&fd, 1, 10);
  }
}

// Draws the scene, then waits for keys: "e" ends the program, "a" aborts.
void SceneUntilEnd(TerminalConsole& console) {
  DrawScene(console);
  for (;;) {
    const Key key = console.ReadKey();
    if (key == Typed(U'e')) console.Exit(0);
    if (key == Typed(U'a')) std::abort();
  }
}

class TerminalConsoleTest : public ::testing::Test, public ConsoleOnPty {};

TEST_F(TerminalConsoleTest, ShowsCellsColoursAndCursorAfterConsoleCalls) {
  Start([](TerminalConsole& console) {
    DrawScene(console);
    console.SetColor(kBrightYellow, kBlue);
    console.MoveCursor(20, 1);
    console.Print("-12 ");
    console.Print("X");
    console.ShowCursorAt(11, 21, CursorShape::kUnderline);
    console.ReadKey();
    console.ShowCursorAt(11, 25, CursorShape::kBlock);  // insert mode: a block
    console.ReadKey();
    console.HideCursor();
    console.ReadKey();
    console.Exit(0);
  });
  WaitForScene();
  EXPECT_EQ(term.RowText(20).substr(0, 6), "-12 X ");
  const PtyTerminal::CellInfo number = term.Cell(20, 1);
  EXPECT_EQ(number.fg_index, PcPaletteIndex(kBrightYellow));
  EXPECT_EQ(number.bg_index, PcPaletteIndex(kBlue));
  EXPECT_EQ(term.Cell(11, 21).fg_index, PcPaletteIndex(kBlack));
  EXPECT_EQ(term.Cell(11, 21).bg_index, PcPaletteIndex(kWhite));
  EXPECT_EQ(term.Cell(1, 1).bg_index, PcPaletteIndex(kBlack))
      << "the cleared screen is white on black, not the default colours";

  term.Send(" ");
  ASSERT_TRUE(
      term.WaitFor([&] { return term.CursorShape() == kShownBlock && term.CursorCol() == 25; }));
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.CursorRow(), 11);

  term.Send(" ");
  ASSERT_TRUE(term.WaitFor([&] { return !term.CursorVisible(); }));
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.ScrolledLines(), 0);
}

// Nothing of a printed text acts on the terminal: every control character
// (C0 and C1, the 8-bit CSI among them) and every malformed byte is one cell
// of U+FFFD, the rest is drawn as it is.
TEST_F(TerminalConsoleTest, ControlCharactersInATextAreDrawnAsReplacementCharacters) {
  Start([](TerminalConsole& console) {
    DrawScene(console);
    console.MoveCursor(5, 1);
    console.Print(
        std::string("\x1b[2J\x1b[31mX\r\n\b\x07\x00\x1b"
                    "c|\xc2\x9b"
                    "2J\xff|",
                    24));
    console.ShowCursorAt(11, 21, CursorShape::kUnderline);
    console.ReadKey();
    console.Exit(0);
  });
  ASSERT_TRUE(term.WaitForText(5, "2J\uFFFD|")) << term.ScreenText();
  EXPECT_EQ(term.RowText(5), Utf8(U"\uFFFD[2J\uFFFD[31mX\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDc|"
                                  U"\uFFFD2J\uFFFD|") +
                                 std::string(80 - 23, ' '));
  EXPECT_TRUE(SceneShown()) << "nothing was cleared or moved\n" << term.ScreenText();
  EXPECT_EQ(term.Cell(5, 10).fg_index, PcPaletteIndex(kWhite)) << "no colour changed";
  EXPECT_EQ(term.Bells(), 0);
  term.Send("x");
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST_F(TerminalConsoleTest, TypingOneCharacterCostsAFewBytes) {
  // As the editor does: the whole field is printed again after every key;
  // only the difference may reach the terminal.
  Start([](TerminalConsole& console) {
    DrawScene(console);
    std::string field = "(   )    -    ";
    int column = 21;
    for (;;) {
      const Key key = console.ReadKey();
      if (key == Typed(U'e')) console.Exit(0);
      field[static_cast<size_t>(column - 20)] = static_cast<char>(key.character);
      ++column;
      console.SetColor(kBlack, kWhite);
      console.MoveCursor(11, 20);
      console.Print(field);
      console.SetColor(kWhite, kBlack);
      console.ShowCursorAt(11, column, CursorShape::kUnderline);
    }
  });
  WaitForScene();
  ASSERT_TRUE(term.WaitForQuiet());
  for (const char* key : {"5", "5", "1"}) {
    SCOPED_TRACE(key);
    const size_t sent_at = term.BytesReceived();
    const int column = term.CursorCol();
    term.Send(key);
    ASSERT_TRUE(term.WaitFor([&] { return term.CursorCol() == column + 1; }));
    ASSERT_TRUE(term.WaitForQuiet());
    EXPECT_EQ(term.Cell(11, column).chars, std::u32string(1, static_cast<char32_t>(key[0])));
    EXPECT_LE(term.BytesReceived() - sent_at, 10u)
        << testing::PrintToString(term.RawOutputSince(sent_at));
  }
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST_F(TerminalConsoleTest, ResizeRedrawsFully) {
  Start(&SceneUntilEnd);
  WaitForScene();
  ASSERT_TRUE(term.WaitForQuiet());
  const std::string shown = Snapshot(term);
  // What the terminal shows gets spoiled, as a reflowing resize does.
  term.Display("\x1b[0m\x1b[H\x1b[2Jspoiled\x1b[?25l");
  term.Resize(30, 100);
  ASSERT_TRUE(term.WaitFor([&] { return Snapshot(term) == shown; })) << term.ScreenText();
  EXPECT_EQ(term.Cell(30, 100).bg_index, PtyTerminal::kDefaultColour) << "outside the screen";

  // Too small in the middle of the field, then back.
  term.Resize(10, 40);
  ASSERT_TRUE(term.WaitFor([&] {
    return term.ScreenText().find("80 columns") != std::string::npos;
  })) << term.ScreenText();
  EXPECT_FALSE(term.CursorVisible());
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitFor([&] { return Snapshot(term) == shown; })) << term.ScreenText();
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

// While the notice shows, keys typed are dropped: the user cannot see what
// they would change. Keys typed once the screen is back act as ever.
TEST(TerminalConsoleSmall, NoticeUntilLargeEnoughWhileTheProgramGoesOn) {
  PtyTerminal term(20, 60);
  term.SpawnFunction([] {
    return RunOnConsole([](TerminalConsole& console) {
      DrawScene(console);
      const Key key = console.ReadKey();  // the first key that acts
      console.MoveCursor(12, 1);
      console.Print("typed " + KeyName(key));
      console.ReadKey();
      console.Exit(0);
    });
  });
  ASSERT_TRUE(term.WaitFor([&] {
    const std::string text = term.ScreenText();
    return text.find("80 columns") != std::string::npos &&
           text.find("60 by 20") != std::string::npos;
  })) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("Test Formatted"), std::string::npos);
  term.Send("k\x1b[Ce");  // a letter, an arrow, and the key that would end it
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.ScreenText().find("typed"), std::string::npos) << "nothing drawn while too small";
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForText(3, "Test Formatted Input")) << term.ScreenText();
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.ScreenText().find("typed"), std::string::npos)
      << "the keys typed unseen were dropped";
  EXPECT_EQ(term.ScreenText().find("columns"), std::string::npos);
  term.Send("m");
  ASSERT_TRUE(term.WaitForText(12, "typed m")) << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Keys typed before the terminal became too small were seen being typed:
// they wait, and act once the screen is back.
TEST(TerminalConsoleSmall, KeysTypedBeforeTheNoticeWaitForTheScreen) {
  PtyTerminal term;
  term.SpawnFunction([] {
    return RunOnConsole([](TerminalConsole& console) {
      DrawScene(console);
      console.TryReadKey();  // drawn
      WaitForTypedBytes(2);
      const std::string first = NameOf(console.TryReadKey());  // reads both, hands out the first
      console.MoveCursor(12, 1);
      console.Print("got " + first);
      // Meanwhile the terminal is made too small.
      console.WaitForKeyPress(std::chrono::seconds(2));
      const Key key = console.ReadKey();
      console.MoveCursor(12, 1);
      console.Print("then " + KeyName(key));
      console.ReadKey();
      console.Exit(0);
    });
  });
  ASSERT_TRUE(term.WaitForText(3, "Test Formatted Input"));
  term.Send("ab");
  ASSERT_TRUE(term.WaitForText(12, "got a")) << term.ScreenText();  // read before the resize
  term.Resize(20, 60);
  ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText().find("60 by 20") != std::string::npos; }))
      << term.ScreenText();
  term.WaitFor([] { return false; }, 2200);  // the pause is over
  EXPECT_EQ(term.ScreenText().find("then"), std::string::npos)
      << "no key acts while the notice shows";
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForText(12, "then b")) << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Ending while the notice shows: the screen's text is left as plain lines,
// cut to the width, the cursor below them, the terminal handed back.
TEST(TerminalConsoleSmall, EndingWhileTooSmallLeavesTheScreensText) {
  PtyTerminal term(24, 60);
  const termios before = term.SlaveTermios();
  term.SpawnFunction([] {
    return RunOnConsole([](TerminalConsole& console) {
      DrawScene(console);
      console.MoveCursor(17, 8);
      console.Print("ExitCode :  6 and text that runs beyond the sixtieth_column");
      console.WaitForKeyPress(std::chrono::seconds(1));  // the notice shows
      console.Exit(0);
    });
  });
  EXPECT_EQ(term.WaitExit(), 0);
  const std::string text = term.ScreenText();
  EXPECT_EQ(text.find("columns"), std::string::npos) << text;
  EXPECT_EQ(term.RowText(3).substr(17, 20), "Test Formatted Input") << text;
  EXPECT_EQ(term.RowText(11).substr(7, 26), "Enter Data: (   )    -    ") << text;
  EXPECT_EQ(term.RowText(17), "       ExitCode :  6 and text that runs beyond the sixtieth ")
      << "cut to 59 columns";
  ExpectHandedBack(term, before, 18);
}

// Keys typed on the pty, read by ReadKey or by a TryReadKey loop, as Keys:
// characters as their code points (beyond ASCII too), control bytes
// as Ctrl and their letter, and the modifiers kept. The script shows each
// key's name and whether it is the key expected.
TEST(TerminalConsoleKeys, TypedKeysArriveAsKeys) {
  struct Case {
    const char* what;
    std::string typed;
    Key key;
  };
  const Case cases[] = {
      {"letter", "a", Typed(U'a')},
      {"Enter is CR, not LF", "\r", test_key::kEnter},
      {"erase character is Backspace", "\x7f", test_key::kBackspace},
      {"the other of 8 and 127", "\x08", test_key::kCtrlBackspace},
      {"Tab", "\t", test_key::kTab},
      {"Ctrl+S is a key, not flow control", "\x13", Key::Ctrl(U's')},
      {"Ctrl+V is a key, not literal-next", "\x16", Key::Ctrl(U'v')},
      {"Up", "\x1b[A", test_key::kUp},
      {"Home in SS3 form", "\x1bOH", test_key::kHome},
      {"Del", "\x1b[3~", test_key::kDel},
      {"PgDn", "\x1b[6~", test_key::kPgDn},
      {"lone Esc after the quiet time", "\x1b", test_key::kEsc},
      {"letter after Esc", "z", Typed(U'z')},
      {"euro sign", "\xe2\x82\xac", Typed(U'\u20AC')},
      {"L with stroke", "\xc5\x81", Typed(U'\u0141')},
      {"e acute", "\xc3\xa9", Typed(U'\u00E9')},
      {"Shift+Up", "\x1b[1;2A", Key::Named(KeyCode::kUp, Modifiers::kShift)},
      {"Ctrl+X", "\x18", test_key::kCtrlX},
      {"Alt+x", "\x1bx", Key::Alt(U'x')},
  };
  std::vector<Key> expected_keys;
  for (const Case& test : cases) expected_keys.push_back(test.key);
  for (const bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "TryReadKey loop" : "ReadKey");
    PtyTerminal term;
    term.SpawnFunction([polling, &expected_keys] {
      return RunOnConsole([polling, &expected_keys](TerminalConsole& console) {
        console.Print("ready");
        for (size_t count = 1;; ++count) {
          std::optional<Key> key = polling ? console.TryReadKey() : console.ReadKey();
          while (!key) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            key = console.TryReadKey();
          }
          const bool expected = count <= expected_keys.size() && *key == expected_keys[count - 1];
          console.MoveCursor(2, 1);
          console.Print(std::to_string(count) + ": " + KeyName(*key) +
                        (expected ? " as expected" : " unexpected") + "      ");
        }
      });
    });
    ASSERT_TRUE(term.WaitForText(1, "ready"));
    int count = 0;
    for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      term.Send(test.typed);
      const std::string expected =
          std::to_string(++count) + ": " + KeyName(test.key) + " as expected ";
      EXPECT_TRUE(term.WaitForText(2, expected)) << "want " << expected << "\n" << term.RowText(2);
    }
  }
}

// Shows every key read on row 2, one after another, until "e".
void EchoKeys(TerminalConsole& console) {
  console.Print("ready");
  std::string shown;
  for (;;) {
    const Key key = console.ReadKey();
    if (key == Typed(U'e')) console.Exit(0);
    shown += KeyName(key) + "|";
    console.MoveCursor(2, 1);
    console.Print(shown);
  }
}

// A Right arrow whose bytes come apart on a slow link (ESC, '[', 'C' with a
// gap between each): within the escape delay it is Right, beyond it Esc and
// two typed characters. The gaps sit well between the delays compared.
TEST(TerminalConsoleKeys, SplitArrowKeyHonoursTheEscapeDelay) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    int gap_ms;
    const char* keys;
  };
  const Case cases[] = {
      {"default delay, a gap beyond the old 35 ms", {"ESCDELAY"}, 60, "Right|"},
      {"ESCDELAY=400, gaps of 150 ms", {"ESCDELAY=400"}, 150, "Right|"},
      {"ESCDELAY=10, gaps of 150 ms", {"ESCDELAY=10"}, 150, "Esc|[|C|"},
      {"ESCDELAY not a number: the default", {"ESCDELAY=fast"}, 60, "Right|"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    PtyTerminal term;
    term.SpawnFunction([] { return RunOnConsole(&EchoKeys); }, test.env);
    ASSERT_TRUE(term.WaitForText(1, "ready"));
    for (const char* byte : {"\x1b", "[", "C"}) {
      term.Send(byte);
      term.WaitFor([] { return false; }, test.gap_ms);
    }
    term.Send("x");  // after the arrow, whatever it became
    EXPECT_TRUE(term.WaitForText(2, std::string(test.keys) + "x|")) << term.RowText(2);
    term.Send("e");
    EXPECT_EQ(term.WaitExit(), 0);
  }
}

// SIGWINCH without a change of size (sent by some terminals and programs in
// numbers) draws nothing; a change of size still redraws fully (above).
TEST_F(TerminalConsoleTest, SigwinchOfTheSameSizeDrawsNothing) {
  Start(&SceneUntilEnd);
  WaitForScene();
  ASSERT_TRUE(term.WaitForQuiet());
  const size_t before_signals = term.BytesReceived();
  for (int i = 0; i < 200; ++i) {
    term.Signal(SIGWINCH);
    term.Pump(1);
  }
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.BytesReceived(), before_signals)
      << testing::PrintToString(term.RawOutputSince(before_signals));
  EXPECT_TRUE(SceneShown());
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

// The parameters of every SGR sequence (CSI ... m) in the output.
std::vector<std::string> SgrParameters(const std::string& output) {
  std::vector<std::string> found;
  for (size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < output.size() && static_cast<unsigned char>(output[end]) >= 0x20 &&
           static_cast<unsigned char>(output[end]) <= 0x3F) {
      ++end;
    }
    if (end < output.size() && output[end] == 'm')
      found.push_back(output.substr(at + 2, end - at - 2));
  }
  return found;
}

// NO_COLOR: not one colour is written; the field shows in reverse video, the
// rest in the terminal's own colours. Set but empty, it means nothing.
TEST(TerminalConsoleColours, NoColorDrawsTheFieldInReverseVideo) {
  for (const bool no_colour : {true, false}) {
    SCOPED_TRACE(no_colour ? "NO_COLOR=1" : "NO_COLOR empty");
    ConsoleOnPty run;
    PtyTerminal& term = run.term;
    run.Start(&SceneUntilEnd, {no_colour ? "NO_COLOR=1" : "NO_COLOR="});
    ASSERT_TRUE(term.WaitFor([&] {
      return term.RowText(11).substr(7, 26) == "Enter Data: (   )    -    ";
    })) << term.ScreenText();
    ASSERT_TRUE(term.WaitForQuiet());
    const PtyTerminal::CellInfo field = term.Cell(11, 21);
    const PtyTerminal::CellInfo prompt = term.Cell(11, 8);
    const PtyTerminal::CellInfo title = term.Cell(3, 18);
    if (no_colour) {
      EXPECT_TRUE(field.reverse);
      EXPECT_EQ(field.fg_index, PtyTerminal::kDefaultColour);
      EXPECT_EQ(field.bg_index, PtyTerminal::kDefaultColour);
      for (const PtyTerminal::CellInfo& cell : {prompt, title}) {
        EXPECT_FALSE(cell.reverse);
        EXPECT_EQ(cell.fg_index, PtyTerminal::kDefaultColour);
        EXPECT_EQ(cell.bg_index, PtyTerminal::kDefaultColour);
      }
      for (const std::string& sgr : SgrParameters(term.RawOutputSince(0))) {
        EXPECT_TRUE(sgr == "0" || sgr == "7" || sgr == "27") << "SGR " << sgr;
      }
    } else {
      EXPECT_FALSE(field.reverse);
      EXPECT_EQ(field.fg_index, PcPaletteIndex(kBlack));
      EXPECT_EQ(field.bg_index, PcPaletteIndex(kWhite));
      EXPECT_EQ(title.fg_index, PcPaletteIndex(kWhite));
      EXPECT_EQ(title.bg_index, PcPaletteIndex(kBlack));
    }
    term.Send("e");
    EXPECT_EQ(term.WaitExit(), 0);
    ExpectHandedBack(term, run.before, 12);
  }
}

// TERM=dumb (an editor's shell buffer, a printing terminal) cannot take
// cursor moves or colours: refused before anything reaches the terminal.
TEST(TerminalConsoleSetUp, RefusesADumbTerminal) {
  PtyTerminal term;
  const termios before = term.SlaveTermios();
  term.SpawnFunction([] { return RunOnConsole([](TerminalConsole& console) { console.Exit(0); }); },
                     {"TERM=dumb"});
  EXPECT_EQ(term.WaitExit(), kNotStarted);
  EXPECT_EQ(term.BytesReceived(), 0u) << "nothing reached the terminal";
  EXPECT_EQ(term.SlaveTermios().c_lflag, before.c_lflag);
}

// A wait of a minute for a key press, ended early by a key: the keys then
// waiting are read without waiting, in order. A reader of every key is woken
// by any key, a character beyond ASCII included; a reader with a filter only
// by a key it takes (to it the others are no key press), though they stay
// queued and are read in their turn.
TEST(TerminalConsoleWait, AKeyPressEndsTheWaitAndStaysToBeRead) {
  struct Case {
    const char* what;
    const KeyFilter* filter;
    const char* unseen;  // typed first, no key press to the reader; or nullptr
    const char* typed;
    const char* read;
  };
  const Case cases[] = {
      {"a letter", nullptr, nullptr, "x", "x"},
      {"the euro sign", nullptr, nullptr, "\xe2\x82\xac", "\u20AC"},
      {"a key the filter does not take, then one it takes", &kAsciiOnly, "\xe2\x82\xac", "x",
       "\u20AC x"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ConsoleOnPty run;
    PtyTerminal& term = run.term;
    run.Start([filter = test.filter](TerminalConsole& console) {
      console.Print("waiting");
      console.WaitForKeyPress(std::chrono::seconds(60), filter);
      std::string read;
      for (std::optional<Key> key = console.TryReadKey(filter); key;
           key = console.TryReadKey(filter)) {
        read += (read.empty() ? "" : " ") + KeyName(*key);
      }
      console.MoveCursor(2, 1);
      console.Print("woke, then read " + read + ".");
      console.ReadKey();
      console.Exit(0);
    });
    ASSERT_TRUE(term.WaitForText(1, "waiting"));
    if (test.unseen != nullptr) {
      term.Send(test.unseen);
      ASSERT_TRUE(term.WaitForQuiet(300));
      EXPECT_EQ(term.RowText(2).find("woke"), std::string::npos) << term.ScreenText();
    }
    term.Send(test.typed);
    EXPECT_TRUE(term.WaitForText(2, std::string("woke, then read ") + test.read + ".", 20000))
        << term.ScreenText();
    term.Send(" ");
    EXPECT_EQ(term.WaitExit(), 0);
  }
}

// A key already waiting when the pause begins, decoded already or still
// unread in the terminal, does not shorten it, not even when something else
// wakes the wait. The script measures the pause itself: shorter than asked is
// a fault, however fast the machine.
TEST_F(TerminalConsoleTest, SleepIsNotShortenedByKeysAlreadyWaiting) {
  Start([](TerminalConsole& console) {
    console.Print("go");
    console.TryReadKey();  // draws; nothing is typed before "go" shows
    for (int round = 1; round <= 3; ++round) {
      WaitForTypedBytes(2);
      // Round 1: read "a" (and decode "b" with it); round 2: read nothing;
      // round 3: as round 1, and the terminal is resized during the pause,
      // which "pausing" (drawn as the pause begins) tells the test.
      const std::string first = round == 2 ? std::string("-") : NameOf(console.TryReadKey());
      if (round == 3) {
        console.MoveCursor(5, 1);
        console.Print("pausing");
      }
      const auto start = std::chrono::steady_clock::now();
      console.WaitForKeyPress(std::chrono::seconds(1));
      const auto slept = std::chrono::steady_clock::now() - start;
      const bool full = slept >= std::chrono::seconds(1);
      std::string keys = first;
      for (std::optional<Key> key = console.TryReadKey(); key; key = console.TryReadKey())
        keys += KeyName(*key);
      console.MoveCursor(static_cast<int>(round + 1), 1);
      console.Print(std::string(full ? "full " : "short ") + keys);
      console.TryReadKey();  // draws
    }
    console.ReadKey();
    console.Exit(0);
  });
  ASSERT_TRUE(term.WaitForText(1, "go"));
  term.Send("ab");
  EXPECT_TRUE(term.WaitForText(2, "full ab", 20000)) << term.ScreenText();
  term.Send("cd");
  EXPECT_TRUE(term.WaitForText(3, "full -cd", 20000)) << term.ScreenText();
  term.Send("ef");
  ASSERT_TRUE(term.WaitForText(5, "pausing", 20000)) << term.ScreenText();
  term.Resize(30, 100);
  EXPECT_TRUE(term.WaitForText(4, "full ef", 20000)) << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST_F(TerminalConsoleTest, BellsRungBeforeAFrameSoundOnce) {
  // A TryReadKey loop draws (an empty frame) again and again: the bell must
  // go out with the first frame only.
  Start([](TerminalConsole& console) {
    const auto poll_until_key = [&console] {
      while (!console.TryReadKey()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    console.Print("ding");
    console.Beep();
    console.Beep();
    poll_until_key();
    console.Beep();
    poll_until_key();
    console.Exit(0);
  });
  ASSERT_TRUE(term.WaitForText(1, "ding"));
  ASSERT_TRUE(term.WaitForQuiet(300));
  EXPECT_EQ(term.Bells(), 1);
  term.Send(" ");
  ASSERT_TRUE(term.WaitFor([&] { return term.Bells() >= 2; }));
  ASSERT_TRUE(term.WaitForQuiet(300));
  EXPECT_EQ(term.Bells(), 2);
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
}

// A paste that lost something (a malformed byte), or that holds a character
// the reader's filter does not take, handed out key by key by ReadKey, rings
// once for the whole paste, however many frames are drawn while its keys are
// taken: each key is shown alone in one cell, and a wait of no time draws a
// frame after every key.
TEST(TerminalConsolePaste, APasteTakenKeyByKeyRingsOnceOverManyFrames) {
  struct Case {
    const char* what;
    const KeyFilter* filter;
    const char* pasted;
    const char* took;
  };
  const Case cases[] = {
      {"a malformed byte, dropped", nullptr,
       "vw\xff"
       "xyz",
       "took vwxyz "},
      {"a character the filter does not take", &kAsciiOnly, "vw\xe2\x82\xacxyz",
       "took vw\u20ACxyz "},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ConsoleOnPty run;
    PtyTerminal& term = run.term;
    run.Start([filter = test.filter](TerminalConsole& console) {
      console.Print("paste");
      console.TryReadKey(filter);  // draws, asking for bracketed paste
      std::string keys;
      for (Key key = console.ReadKey(filter); key != Typed(U'!'); key = console.ReadKey(filter)) {
        keys += KeyName(key);
        console.MoveCursor(2, 1);
        console.Print(KeyName(key));
        console.WaitForKeyPress(std::chrono::seconds(0), filter);
      }
      console.MoveCursor(3, 1);
      console.Print("took " + keys);
      console.ReadKey(filter);
      console.Exit(0);
    });
    ASSERT_TRUE(term.WaitForText(1, "paste"));
    ASSERT_TRUE(term.WaitForQuiet());
    const size_t sent_at = term.BytesReceived();
    term.Send(std::string("\x1b[200~") + test.pasted + "\x1b[201~!");
    ASSERT_TRUE(term.WaitForText(3, test.took)) << term.ScreenText();
    ASSERT_TRUE(term.WaitForQuiet());
    const std::string output = term.RawOutputSince(sent_at);
    // No control sequence of the terminal's holds these letters: each one
    // written is a frame that showed it.
    for (const char key : std::string("vwxy")) {
      EXPECT_LT(output.find(key), output.find("took")) << key << " was never drawn in a frame";
    }
    EXPECT_EQ(term.Bells(), 1) << testing::PrintToString(output);
    term.Send(" ");
    EXPECT_EQ(term.WaitExit(), 0);
  }
}

// At most 4096 decoded keys wait; the terminal holds the rest, and the writer
// waits. A program that pauses again and again without taking keys must not
// read on past the bound, however many reads its pauses make: 40,000 keys
// are written, as fast as the terminal takes them, before and during three
// pauses; then the program throws away what the terminal still holds and
// counts the keys it had kept. Pipes between the test and the program say
// when the writing may stop.
TEST_F(TerminalConsoleTest, PausesWithoutTakingKeysLeaveTheRestInTheTerminal) {
  constexpr int kMaxWaitingKeys = 4096;
  int to_program[2];
  int from_program[2];
  ASSERT_EQ(pipe(to_program), 0);
  ASSERT_EQ(pipe(from_program), 0);
  const int gate = to_program[0];
  const int paused = from_program[1];
  Start([gate, paused](TerminalConsole& console) {
    const auto wait_for_test = [gate] {
      char byte = 0;
      while (read(gate, &byte, 1) < 0 && errno == EINTR) {
      }
    };
    console.Print("ready");
    console.TryReadKey();  // draws; nothing is typed before "ready" shows
    wait_for_test();       // the terminal is full
    for (int pause = 0; pause < 3; ++pause) console.WaitForKeyPress(std::chrono::seconds(1));
    while (write(paused, "p", 1) < 0 && errno == EINTR) {
    }
    wait_for_test();  // the writing has stopped
    int unread = 0;
    ioctl(STDIN_FILENO, FIONREAD, &unread);
    tcflush(STDIN_FILENO, TCIFLUSH);  // what the console left to the terminal
    int kept = 0;
    while (console.TryReadKey()) ++kept;
    console.MoveCursor(2, 1);
    console.Print("kept " + std::to_string(kept) + (unread > 0 ? " unread" : " none") + ".");
    console.ReadKey();
    console.Exit(0);
  });
  ASSERT_TRUE(term.WaitForText(1, "ready"));
  const std::string keys(40000, '7');
  std::string_view pending = keys;
  // While nothing reads, until the terminal takes no more.
  for (int refused = 0; !pending.empty() && refused < 5;) {
    const size_t left = pending.size();
    ASSERT_TRUE(term.WriteAndPump(pending, 20));
    refused = pending.size() == left ? refused + 1 : 0;
  }
  ASSERT_GT(keys.size() - pending.size(), size_t{2} * kMaxWaitingKeys)
      << "the terminal held too little to tell";
  ASSERT_EQ(write(to_program[1], "g", 1), 1);
  // During the pauses, until they are over.
  for (pollfd done{from_program[0], POLLIN, 0}; poll(&done, 1, 0) == 0;) {
    ASSERT_TRUE(term.WriteAndPump(pending, 10));
  }
  ASSERT_EQ(write(to_program[1], "g", 1), 1);
  for (const int fd : {to_program[0], to_program[1], from_program[0], from_program[1]}) close(fd);
  ASSERT_TRUE(term.WaitFor([&] { return term.RowText(2).find('.') != std::string::npos; }))
      << term.ScreenText();
  const std::string row = term.RowText(2);
  EXPECT_NE(row.find(" unread."), std::string::npos) << row;
  const int kept = std::stoi(row.substr(5));  // "kept N ..."
  EXPECT_GE(kept, kMaxWaitingKeys) << row;
  EXPECT_LT(kept, 2 * kMaxWaitingKeys)
      << row << ": read on past the bound (of " << keys.size() - pending.size() << " written)";
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Every way the program can end hands the terminal back as it was found,
// in a key wait and in a pause.
TEST(TerminalConsoleEnding, TerminalIsHandedBackOnEveryEnding) {
  struct Case {
    const char* what;
    void (*end)(PtyTerminal&);
    int status;
  };
  static const Case kCases[] = {
      {"EndProgram", [](PtyTerminal& t) { t.Send("e"); }, 0},
      {"Ctrl+C", [](PtyTerminal& t) { t.Send("\x03"); }, -SIGINT},
      {"Ctrl+\\", [](PtyTerminal& t) { t.Send("\x1c"); }, -SIGQUIT},
      {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, -SIGTERM},
      {"SIGHUP while the terminal stays", [](PtyTerminal& t) { t.Signal(SIGHUP); }, -SIGHUP},
      {"abort", [](PtyTerminal& t) { t.Send("a"); }, -SIGABRT},
  };
  for (const bool pausing : {false, true}) {
    for (const Case& test : kCases) {
      SCOPED_TRACE(std::string(test.what) + (pausing ? " in a pause" : " in a key wait"));
      ConsoleOnPty run;
      run.Start([pausing](TerminalConsole& console) {
        DrawScene(console);
        // A key ends the pause early; the script then reads it like any.
        if (pausing) console.WaitForKeyPress(std::chrono::seconds(60));
        for (std::optional<Key> key = console.TryReadKey();; key = console.ReadKey()) {
          if (key == Typed(U'e')) console.Exit(0);
          if (key == Typed(U'a')) std::abort();
        }
      });
      run.WaitForScene();
      test.end(run.term);
      EXPECT_EQ(run.term.WaitExit(), test.status);
      ExpectHandedBack(run.term, run.before, 12);
      EXPECT_EQ(run.term.RowText(3).substr(17, 20), "Test Formatted Input")
          << "the last screen stays";
    }
  }
}

// Every signal whose default action ends the process hands the terminal back
// first, then ends it by that very signal; one ignored when the program
// started stays ignored.
TEST(TerminalConsoleEnding, EveryTerminatingSignalHandsTheTerminalBack) {
  // clang-format off
  std::vector<std::pair<int, const char*>> signals = {
      {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},     {SIGALRM, "SIGALRM"},   {SIGPIPE, "SIGPIPE"},
      {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},     {SIGXCPU, "SIGXCPU"},   {SIGXFSZ, "SIGXFSZ"},
      {SIGSYS, "SIGSYS"},       {SIGTRAP, "SIGTRAP"},     {SIGIO, "SIGIO"},       {SIGPWR, "SIGPWR"},
      {SIGSTKFLT, "SIGSTKFLT"}, {SIGSEGV, "SIGSEGV"},     {SIGBUS, "SIGBUS"},     {SIGFPE, "SIGFPE"},
      {SIGILL, "SIGILL"},       {SIGRTMIN, "SIGRTMIN"},   {SIGRTMIN + 7, "SIGRTMIN+7"},
      {SIGRTMAX, "SIGRTMAX"},
  };
  // clang-format on
  for (const auto& [sig, name] : signals) {
    SCOPED_TRACE(name);
    ConsoleOnPty run;
    run.Start(&SceneUntilEnd);
    run.WaitForScene();
    run.term.Signal(sig);
    EXPECT_EQ(run.term.WaitExit(), -sig);
    ExpectHandedBack(run.term, run.before, 12);
  }
  {
    SCOPED_TRACE("SIGUSR1 ignored from the start");
    ConsoleOnPty run;
    run.term.SpawnFunction([] {
      signal(SIGUSR1, SIG_IGN);
      return RunOnConsole(&SceneUntilEnd);
    });
    run.WaitForScene();
    run.term.Signal(SIGUSR1);
    run.term.Send("e");
    EXPECT_EQ(run.term.WaitExit(), 0);
    ExpectHandedBack(run.term, run.before, 12);
  }
}

// The scene, then keys that change what the hand-back depends on: "r" and
// "b" write and blank a report on row 20 (the last row with text), "t", "T"
// and "u" mark row 11, row 20 or none transient. Each key is then written on
// row 1 in turn, so that the test sees it handled.
void SceneWithReportAndTransientRows(TerminalConsole& console) {
  DrawScene(console);
  for (int handled = 1;; ++handled) {
    const Key key = console.ReadKey();
    if (key == Typed(U'r') || key == Typed(U'b')) {
      console.MoveCursor(20, 5);
      console.Print(key == Typed(U'r') ? "report" : "      ");
    }
    if (key == Typed(U't')) console.SetTransientRows({11});
    if (key == Typed(U'T')) console.SetTransientRows({20});
    if (key == Typed(U'u')) console.SetTransientRows({});
    console.MoveCursor(1, handled);
    console.Print(KeyName(key));
    console.ShowCursorAt(11, 21, CursorShape::kUnderline);
  }
}

// The hand-back bytes follow every change of the last row with text and of
// the transient rows, also when a frame changes only one of them: a signal
// after it erases the rows transient then and leaves the cursor below the
// last text that stays.
TEST(TerminalConsoleEnding, HandBackOnASignalFollowsTheLastTextAndTheTransientRows) {
  const struct {
    const char* keys;
    int cursor_row;
    std::vector<int> erased;
  } kCases[] = {
      {"r", 21, {}},    {"rb", 12, {}},   {"rbr", 21, {}},   {"t", 4, {11}},   {"tu", 12, {}},
      {"rT", 12, {20}}, {"tr", 21, {11}}, {"rTt", 21, {11}}, {"rTbu", 12, {}}, {"tT", 12, {20}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.keys);
    ConsoleOnPty run;
    PtyTerminal& term = run.term;
    run.Start(&SceneWithReportAndTransientRows);
    run.WaitForScene();
    const std::string keys = test.keys;
    for (size_t i = 0; i < keys.size(); ++i) {
      term.Send(keys.substr(i, 1));
      ASSERT_TRUE(term.WaitFor([&] {
        return term.RowText(1).substr(0, i + 1) == keys.substr(0, i + 1);
      })) << term.ScreenText();
    }
    const bool report = keys.rfind('r') != std::string::npos &&
                        (keys.rfind('b') == std::string::npos || keys.rfind('b') < keys.rfind('r'));
    term.Signal(SIGTERM);
    EXPECT_EQ(term.WaitExit(), -SIGTERM);
    const auto erased = [&](int row) {
      return std::find(test.erased.begin(), test.erased.end(), row) != test.erased.end();
    };
    EXPECT_EQ(term.RowText(3).substr(17, 20), "Test Formatted Input");
    EXPECT_EQ(term.RowText(11).substr(7, 12) == "Enter Data: ", !erased(11)) << term.ScreenText();
    EXPECT_EQ(term.RowText(20).substr(4, 6) == "report", report && !erased(20))
        << term.ScreenText();
    ExpectHandedBack(term, run.before, test.cursor_row);
  }
}

// A terminal that takes no output (a hung emulator, a paused serial line, a
// pager that stopped reading) while the program repaints: a kill still ends
// it at once, with the modes put back and the descriptors' flags as found.
// The pty is not read at all until the program has ended.
TEST(TerminalConsoleEnding, KillEndsTheProgramWhileOutputIsStalled) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    ConsoleOnPty run;
    PtyTerminal& term = run.term;
    const int flags = term.SlaveStatusFlags();
    run.Start([](TerminalConsole& console) {
      for (char fill = 'A';; fill = fill == 'A' ? 'B' : 'A') {  // full repaints, one after another
        for (int row = 1; row <= 25; ++row) {
          console.MoveCursor(row, 1);
          console.Print(std::string(80, fill));
        }
        console.TryReadKey();
      }
    });
    // The kill comes once the terminal takes nothing more.
    ASSERT_TRUE(term.WaitForOutputFull()) << "the program never filled the pty";
    term.Signal(sig);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!term.Exited() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(term.Exited()) << "still blocked in a write";
    EXPECT_EQ(term.WaitExit(), -sig);
    const termios after = term.SlaveTermios();
    EXPECT_EQ(after.c_lflag, run.before.c_lflag);
    EXPECT_EQ(after.c_iflag, run.before.c_iflag);
    EXPECT_EQ(term.SlaveStatusFlags(), flags) << "O_NONBLOCK put back";
  }
}

// Hang-up: the program ends promptly, by the kernel's SIGHUP, or with status
// 1 when SIGHUP is ignored and the dead terminal is seen on reading.
TEST(TerminalConsoleEnding, HangUpEndsTheProgram) {
  struct Case {
    const char* what;
    bool ignore_hangup_signal;
    bool sleeping;  // hung up during WaitForKeyPress rather than ReadKey
    int status;
  };
  static constexpr Case kCases[] = {
      {"in a key wait", false, false, -SIGHUP},
      {"in a pause", false, true, -SIGHUP},
      {"in a key wait, SIGHUP ignored", true, false, 1},
      {"in a pause, SIGHUP ignored", true, true, 1},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    PtyTerminal term;
    term.SpawnFunction([test] {
      if (test.ignore_hangup_signal) signal(SIGHUP, SIG_IGN);
      return RunOnConsole([test](TerminalConsole& console) {
        DrawScene(console);
        if (test.sleeping) console.WaitForKeyPress(std::chrono::seconds(60));
        for (;;) console.ReadKey();
      });
    });
    ASSERT_TRUE(term.WaitForText(3, "Test Formatted Input"));
    ASSERT_TRUE(term.WaitForQuiet());
    term.CloseMaster();
    EXPECT_EQ(term.WaitExit(20000), test.status);
  }
}

// Stopped, then continued: after Ctrl+Z the terminal is the shell's while the
// program is stopped; after a SIGSTOP (which no handler sees) it is not, but
// in both cases SIGCONT brings raw mode and the whole screen back.
TEST(TerminalConsoleStop, SigcontTakesTheTerminalAgainAndRedraws) {
  struct Case {
    const char* what;
    void (*stop)(PtyTerminal&);
    bool handed_back_while_stopped;
  };
  static const Case kCases[] = {
      {"Ctrl+Z", [](PtyTerminal& t) { t.Send("\x1a"); }, true},
      {"SIGTSTP", [](PtyTerminal& t) { t.Signal(SIGTSTP); }, true},
      {"SIGSTOP", [](PtyTerminal& t) { t.Signal(SIGSTOP); }, false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    ConsoleOnPty run;
    PtyTerminal& term = run.term;
    run.Start(&SceneUntilEnd);
    run.WaitForScene();
    ASSERT_TRUE(term.WaitForQuiet());
    const std::string shown = Snapshot(run.term);
    test.stop(term);
    ASSERT_TRUE(term.WaitStopped());
    ASSERT_TRUE(term.WaitForQuiet());
    if (test.handed_back_while_stopped) {
      const termios stopped = term.SlaveTermios();
      EXPECT_EQ(stopped.c_lflag, run.before.c_lflag);
      EXPECT_EQ(stopped.c_iflag, run.before.c_iflag);
      EXPECT_TRUE(term.CursorVisible());
      EXPECT_EQ(term.CursorShape(), kShownBlock) << "the terminal's default shape";
      EXPECT_EQ(term.CursorRow(), 12);
    }
    // The shell writes on the screen; fg continues the program.
    term.Display("[1]+  Stopped\r\n$ fg\r\n\x1b[1;1H\x1b[2J$ ");
    term.Signal(SIGCONT);
    ASSERT_TRUE(term.WaitFor([&] { return Snapshot(run.term) == shown; })) << term.ScreenText();
    EXPECT_EQ(term.SlaveTermios().c_lflag & (ICANON | ECHO), 0u) << "raw mode again";

    term.Send("e");
    EXPECT_EQ(term.WaitExit(), 0);
    ExpectHandedBack(run.term, run.before, 12);
    EXPECT_EQ(term.RowText(3).substr(17, 20), "Test Formatted Input") << "the last screen stays";
  }
}

TEST_F(TerminalConsoleTest, LinuxConsoleGetsItsOwnCursorShapes) {
  Start(
      [](TerminalConsole& console) {
        DrawScene(console);
        console.ReadKey();
        console.ShowCursorAt(11, 21, CursorShape::kBlock);
        console.ReadKey();
        console.Exit(0);
      },
      {"TERM=linux"});
  ASSERT_TRUE(term.WaitForOutput("\x1b[?2c")) << "underline";
  term.Send(" ");
  ASSERT_TRUE(term.WaitForOutput("\x1b[?6c")) << "block";
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
  const std::string output = term.RawOutputSince(0);
  EXPECT_NE(output.find("\x1b[?0c"), std::string::npos) << "default shape at the end";
  EXPECT_EQ(output.find(" q"), std::string::npos) << "no DECSCUSR on the Linux console";
}

TEST_F(TerminalConsoleTest, OnlyOneConsoleAtATime) {
  Start([](TerminalConsole& console) {
    bool refused = false;
    try {
      TerminalConsole second;
    } catch (const TerminalError&) {
      refused = true;
    }
    console.Print(refused ? "refused" : "accepted");
    console.ReadKey();
    console.Exit(0);
  });
  ASSERT_TRUE(term.WaitForText(1, "refused")) << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
  const termios after = term.SlaveTermios();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// Not a terminal: TerminalError with one line, nothing written anywhere, the
// terminal (when one of the two is one) left as it was.
TEST(TerminalConsoleSetUp, RefusesWhatIsNotATerminal) {
  struct Case {
    const char* what;
    bool input_is_terminal;
    const char* message;
  };
  static constexpr Case kCases[] = {
      {"input from /dev/null", false, "standard input is not a terminal"},
      {"output to a pipe", true, "standard output is not a terminal"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    DetachedRun how;
    how.input = test.input_is_terminal ? term.SlaveName() : "/dev/null";
    how.new_session = false;
    const DetachedOutcome run = RunDetached(
        [] {
          try {
            TerminalConsole console;
          } catch (const TerminalError& error) {
            const std::string line = std::string(error.what()) + "\n";
            [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
            return 1;
          }
          return 0;
        },
        how);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string(test.message) + "\n");
    term.Pump(50);
    EXPECT_EQ(term.BytesReceived(), 0u) << "nothing reached the terminal";
    const termios after = term.SlaveTermios();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
}

// A read with a deadline: nothing typed, it returns empty once the time has
// passed, the screen drawn meanwhile; a key typed, a lone Esc once its quiet
// time is over included, it returns that key.
TEST_F(TerminalConsoleTest, ReadInputForEndsAtItsDeadlineOrWithAKey) {
  Start([](TerminalConsole& console) {
    DrawScene(console);
    const auto shown = [&](const std::optional<Console::Input>& input) {
      console.MoveCursor(1, 1);
      console.Print(std::string(40, ' '));
      console.MoveCursor(1, 1);
      console.Print(input ? "key " + KeyName(input->key) : std::string("timed out"));
    };
    shown(console.ReadInputFor(std::chrono::milliseconds(300)));
    for (int i = 0; i < 2; ++i) shown(console.ReadInputFor(std::chrono::seconds(20)));
    console.ReadKey();
    console.Exit(0);
  });
  WaitForScene();
  ASSERT_TRUE(term.WaitForText(1, "timed out")) << term.ScreenText();
  for (const auto& [typed, shown] : {std::pair{"x", "key x"}, std::pair{"\x1b", "key Esc"}}) {
    SCOPED_TRACE(shown);
    term.Send(typed);
    ASSERT_TRUE(term.WaitForText(1, shown)) << term.ScreenText();
  }
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
}  // namespace fmtinput
