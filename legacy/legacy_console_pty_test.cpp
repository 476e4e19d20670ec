// The legacy console on a real pseudo-terminal read by libvterm: what the
// PC's calls mean on a terminal (code page 437 glyphs, KeyStrings, keys that
// have none dropped by its readers). Each test runs a small script on a
// TerminalConsole in a child process whose terminal is the pty, types keys
// into it and looks at what libvterm shows.
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fmtinput/console/terminal_console.h"
#include "fmtinput/legacy/key_string.h"
#include "fmtinput/legacy/legacy_console.h"
#include "testing/console_on_pty.h"
#include "testing/pty_terminal.h"

namespace fmtinput {
namespace {

using enum NamedColor;

using namespace test_console;  // NOLINT(google-build-using-namespace)

// The key's bytes in hex ("0d", "00 48"), as the scripts show them.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

class LegacyConsoleOnPty : public ::testing::Test, public ConsoleOnPty {};

TEST_F(LegacyConsoleOnPty, ControlBytesInATextAreDrawnAsGlyphs) {
  Start([](TerminalConsole& console) {
    DrawScene(console);
    console.MoveCursor(5, 1);
    LegacyConsole(console).PrintText(
        std::string("\x1b[2J\x1b[31mX\r\n\b\x07\x00\x1b"
                    "c|",
                    18));
    console.ShowCursorAt(11, 21, CursorShape::kUnderline);
    LegacyConsole(console).WaitKey();
    LegacyConsole(console).EndProgram();
  });
  ASSERT_TRUE(term.WaitForText(5, "|")) << term.ScreenText();
  EXPECT_EQ(term.RowText(5), Utf8(U"\u2190[2J\u2190[31mX\u266a\u25d9\u25d8\u2022 \u2190c|") +
                                 std::string(80 - 18, ' '));
  EXPECT_TRUE(SceneShown()) << "nothing was cleared or moved\n" << term.ScreenText();
  EXPECT_EQ(term.Cell(5, 10).fg_index, 7) << "no colour changed";
  EXPECT_EQ(term.Bells(), 0);
  term.Send("x");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Keys typed on the pty, read by WaitKey or by a PollKey loop.
TEST(LegacyConsoleKeysOnPty, TypedKeysArriveAsKeyStrings) {
  struct Case {
    const char* what;
    std::string typed;
    std::string key;
  };
  const Case cases[] = {
      {"letter", "a", "a"},
      {"Enter is CR, not LF", "\r", "\r"},
      {"erase character is Backspace", "\x7f", "\x08"},
      {"the other of 8 and 127", "\x08", "\x7f"},
      {"Tab", "\t", "\t"},
      {"Ctrl+S is a key, not flow control", "\x13", "\x13"},
      {"Ctrl+V is a key, not literal-next", "\x16", "\x16"},
      {"Up", "\x1b[A", ExtendedKey(scan::kUp)},
      {"Home in SS3 form", "\x1bOH", ExtendedKey(scan::kHome)},
      {"Del", "\x1b[3~", ExtendedKey(scan::kDel)},
      {"PgDn", "\x1b[6~", ExtendedKey(scan::kPgDn)},
      {"lone Esc after the quiet time", "\x1b", "\x1b"},
      {"letter after Esc", "z", "z"},
  };
  for (const bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "PollKey loop" : "WaitKey");
    PtyTerminal term;
    term.SpawnFunction([polling] {
      return RunOnConsole([polling](TerminalConsole& console) {
        LegacyConsole(console).PrintText("ready");
        for (int count = 1;; ++count) {
          std::string key =
              polling ? LegacyConsole(console).PollKey() : LegacyConsole(console).WaitKey();
          while (key.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            key = LegacyConsole(console).PollKey();
          }
          console.MoveCursor(2, 1);
          LegacyConsole(console).PrintText(std::to_string(count) + ": " + Hex(key) + "      ");
        }
      });
    });
    ASSERT_TRUE(term.WaitForText(1, "ready"));
    int count = 0;
    for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      term.Send(test.typed);
      const std::string expected = std::to_string(++count) + ": " + Hex(test.key) + " ";
      EXPECT_TRUE(term.WaitForText(2, expected)) << "want " << expected << "\n" << term.RowText(2);
    }
  }
}

// The core reads give Keys: characters beyond code page 437 as themselves,
// modifiers the PC had no code for kept. The legacy reads, in the same run,
// drop a character without a KeyString and hand out the next key.
TEST(LegacyConsoleKeysOnPty, TypedKeysArriveAsKeysAndTheLegacyReadsDropWhatHasNoKeyString) {
  const struct {
    const char* what;
    std::string typed;
    std::string shown;  // KeyName of the key, or for the legacy reads its KeyString
  } cases[] = {
      {"letter", "a", "a"},
      {"euro sign", "\xe2\x82\xac", "\xe2\x82\xac"},
      {"L with stroke", "\xc5\x81", "\xc5\x81"},
      {"e acute", "\xc3\xa9", "\xc3\xa9"},
      {"Shift+Up", "\x1b[1;2A", "Shift+Up"},
      {"Ctrl+X", "\x18", "Ctrl+X"},
      {"Alt+x", "\x1bx", "Alt+X"},
      {"legacy: the euro sign dropped, the next key read",
       "\xe2\x82\xac"
       "b",
       "62"},
      {"legacy: e acute as its byte", "\xc3\xa9", "82"},
  };
  PtyTerminal term;
  term.SpawnFunction([] {
    return RunOnConsole([](TerminalConsole& console) {
      LegacyConsole(console).PrintText("ready");
      for (int count = 1;; ++count) {
        std::string shown;
        if (count <= 3) {
          shown = KeyName(console.ReadKey());
        } else if (count <= 7) {
          std::optional<Key> key = console.TryReadKey();
          while (!key) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            key = console.TryReadKey();
          }
          shown = KeyName(*key);
        } else {
          shown = Hex(LegacyConsole(console).WaitKey());
        }
        console.MoveCursor(2, 1);
        console.Print(std::to_string(count) + ": " + shown + "      ");
      }
    });
  });
  ASSERT_TRUE(term.WaitForText(1, "ready"));
  int count = 0;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    term.Send(test.typed);
    const std::string expected = std::to_string(++count) + ": " + test.shown + " ";
    EXPECT_TRUE(term.WaitForText(2, expected)) << "want " << expected << "\n" << term.RowText(2);
  }
}

// The legacy pause of a minute, then the key read after it (in hex) and one
// more key to end.
void SleepThenReadAKey(TerminalConsole& console) {
  LegacyConsole legacy(console);
  legacy.PrintText("sleeping");
  legacy.SleepSeconds(60);
  console.MoveCursor(2, 1);
  legacy.PrintText("woke, then read " + Hex(legacy.PollKey()));
  legacy.WaitKey();
  legacy.EndProgram();
}

// A character without a KeyString, typed during the pause, is no key to the
// legacy readers: it neither ends the pause nor is read after it.
TEST_F(LegacyConsoleOnPty, SleepIsNotEndedByACharacterWithoutAKeyString) {
  Start(SleepThenReadAKey);
  ASSERT_TRUE(term.WaitForText(1, "sleeping"));
  term.Send("\xe2\x82\xac");
  ASSERT_TRUE(term.WaitForQuiet(300));
  EXPECT_EQ(term.RowText(2).find("woke"), std::string::npos) << term.ScreenText();
  term.Send("x");
  EXPECT_TRUE(term.WaitForText(2, "woke, then read 78", 20000)) << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(), 0);
}

// A paste that lost something (here a character outside code page 437),
// handed out key by key as WaitKey does for FormattedInput and the demo,
// rings once for the whole paste, however many frames are drawn while its
// keys are taken: each key is shown alone in one cell, and SleepSeconds(0)
// draws a frame after every key.
TEST_F(LegacyConsoleOnPty, APasteTakenKeyByKeyRingsOnceOverManyFrames) {
  Start([](TerminalConsole& console) {
    LegacyConsole(console).PrintText("paste");
    LegacyConsole(console).PollKey();  // draws, asking for bracketed paste
    std::string keys;
    for (std::string key = LegacyConsole(console).WaitKey(); key != "!";
         key = LegacyConsole(console).WaitKey()) {
      keys += key;
      console.MoveCursor(2, 1);
      LegacyConsole(console).PrintText(key);
      LegacyConsole(console).SleepSeconds(0);
    }
    console.MoveCursor(3, 1);
    LegacyConsole(console).PrintText("took " + keys);
    LegacyConsole(console).WaitKey();
    LegacyConsole(console).EndProgram();
  });
  ASSERT_TRUE(term.WaitForText(1, "paste"));
  ASSERT_TRUE(term.WaitForQuiet());
  const size_t sent_at = term.BytesReceived();
  term.Send("\x1b[200~vw\xe2\x82\xacxyz\x1b[201~!");  // the euro sign is dropped
  ASSERT_TRUE(term.WaitForText(3, "took vwxyz ")) << term.ScreenText();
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

}  // namespace
}  // namespace fmtinput
