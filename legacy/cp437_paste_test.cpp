// Paste under the code page 437 rules: FieldEditor::Paste of bytes on its
// own, the paste through FormattedInput's key cycle beside EditField's, and
// the legacy readers of a paste on the in-memory console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/key_string.h"
#include "fmtinput/legacy/legacy_console.h"
#include "legacy/test_key_strings.h"

namespace fmtinput {
namespace {

using namespace test_keys;

enum Mode { kOver, kInsert };

// An editor on a field text, the cursor moved and the mode set as the keys
// would set them, the bell counted.
struct Editor {
  Editor(std::string_view format, std::string_view field, int cursor, Mode mode, int case_mode = 1)
      : editor(CodePage437Editor(format, field, CaseModeOf(case_mode), [this] { ++bells; })) {
    editor.MoveCursorTo(cursor);
    if (mode == kInsert) editor.HandleKey(KeyOf(kIns));
  }
  int bells = 0;
  FieldEditor editor;
};

const std::string kBlankPhone = "(   )    -    ";

// The default value as the field opens on it (aligned in a decimal format).
std::string PrepareValueForTest(const std::string& value, const std::string& format) {
  return IsDecimalFormat(format) ? AlignToDecimalFormat(value, format) : value;
}

struct PasteCase {
  std::string format;
  std::string before;  // the field text
  int cursor;
  Mode mode;
  std::string pasted;
  std::string after;
  int cursor_after;
  int bells;
};

const PasteCase kPasteCases[] = {
    // The three spellings of a phone number, and others, give one field.
    {kPhoneFormat, kBlankPhone, 2, kOver, "(555) 123-4567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kOver, "555-123-4567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kOver, "5551234567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kOver, "555.123.4567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kOver, "555 123 4567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kOver, "(555)123-4567\r\n", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kInsert, "(555) 123-4567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kBlankPhone, 2, kInsert, "555.123.4567", "(555) 123-4567", 14, 0},
    // Over a full field, from the cursor on.
    {kPhoneFormat, kPhoneField, 2, kOver, "555-123-4567", "(555) 123-4567", 14, 0},
    {kPhoneFormat, kPhoneField, 7, kOver, "99", "(555) 992-3456", 9, 0},
    {kPhoneFormat, kPhoneField, 4, kOver, "7) 8", "(557) 812-3456", 8, 0},
    // Insert mode: the run goes in once, the rest moves right, the end is
    // lost as typing loses it, without a bell.
    {kPhoneFormat, kPhoneField, 7, kInsert, "99", "(555) 990-1234", 9, 0},
    {kPhoneFormat, kPhoneField, 2, kInsert, "(1", "(155) 501-2345", 3, 0},
    {kPhoneFormat, "(555) 0 2-3456", 7, kInsert, "9", "(555) 90 -2345", 8, 0},
    {kPhoneFormat, "(555) 012-    ", 11, kInsert, "4567", "(555) 012-4567", 14, 0},
    {kPhoneFormat, kPhoneField, 14, kInsert, "9", "(555) 012-3459", 14, 0},
    // Longer than the field: the rest is dropped, one bell.
    {kPhoneFormat, kBlankPhone, 2, kOver, "(555) 123-4567 ext. 89", "(555) 123-4567", 14, 1},
    {kPhoneFormat, kBlankPhone, 2, kOver, "55512345678901", "(555) 123-4567", 14, 1},
    {kPhoneFormat, kPhoneField, 11, kInsert, "777777", "(555) 012-7777", 14, 1},
    // What no placeholder takes is dropped, one bell for them all; control
    // characters never act.
    {kPhoneFormat, kBlankPhone, 2, kOver, "555-CALL-NOW", "(555)    -    ", 7, 1},
    {kPhoneFormat, kBlankPhone, 2, kOver, "555\x1b[A123\x7f\b4567", "(555) 123-4567", 14, 1},
    {kPhoneFormat, kPhoneField, 2, kOver, "", kPhoneField, 2, 0},
    {kPhoneFormat, kPhoneField, 7, kOver, "--", kPhoneField, 7, 0},
    // A date: the digit positions are limits, and a digit too high for its
    // place goes on to the next that takes it.
    {"19/39/99", "  /  /  ", 1, kOver, "12/31/87", "12/31/87", 8, 0},
    {"19/39/99", "  /  /  ", 1, kOver, "123187", "12/31/87", 8, 0},
    {"19/39/99", "  /  /  ", 1, kOver, "12-31-87", "12/31/87", 8, 0},
    {"19/39/99", "  /  /  ", 1, kOver, "31/12/87", " 3/11/28", 8, 1},
    {"19/39/99", "06/12/87", 4, kOver, "25", "06/25/87", 7, 0},
    // An amount: read as a number and aligned on the point, in either mode.
    {"999.99 ", " 77.24 ", 1, kOver, "12.5", " 12.50 ", 6, 0},
    {"999.99 ", " 77.24 ", 5, kOver, "12.5", " 12.50 ", 6, 0},
    {"999.99 ", " 77.24 ", 1, kInsert, "12.5", " 12.50 ", 6, 0},
    {"999.99 ", " 77.24 ", 1, kOver, "5", "  5.00 ", 5, 0},
    {"999.99 ", " 77.24 ", 1, kOver, ".5", "   .50 ", 6, 0},
    // Leading zeros go, but one stays where an integer place can show it.
    {"999.99", " 77.24", 1, kOver, "0.5", "  0.50", 6, 0},
    {"999.99", " 77.24", 1, kOver, "000.5", "  0.50", 6, 0},
    {"999.99 ", " 77.24 ", 1, kOver, "0012.340", " 12.34 ", 6, 0},
    {"999.99 ", " 77.24 ", 1, kOver, "12.345", " 12.34 ", 6, 1},
    {"999.99 ", " 77.24 ", 1, kOver, "$12.50", " 12.50 ", 6, 1},
    {"999.99 ", " 77.24 ", 1, kOver, "1,234.5", " 77.24 ", 1, 1},  // does not fit: unchanged
    {"999.99 ", " 77.24 ", 1, kOver, "1.2.3", "  1.23 ", 6, 1},    // a second point
    {"Sum: 9,999.99", "Sum:  ,   .  ", 6, kOver, "Sum: 1,234.50", "Sum: 1,234.50", 13, 0},
    {"Sum: 9,999.99", "Sum:  ,   .  ", 6, kOver, "1234.5", "Sum: 1,234.50", 13, 0},
    {"Sum: 9,999.99", "Sum:  ,   .  ", 6, kOver, "25", "Sum:  , 25.00", 12, 0},
    {"59.99", " 0.00", 1, kOver, "75.5", " 0.00", 1, 1},  // 7 is above its place's limit
    // Letters into a letter field: case mode applies, digits are dropped.
    {"@@@@@@@@", "        ", 1, kOver, "quendal", "QUENDAL ", 8, 0},
    {"@@@@@@@@", "        ", 1, kOver, "R2-D2", "RD      ", 3, 1},
    {"@@@@@@@@", "        ", 1, kOver, "van Dyk", "VAN DYK ", 8, 0},
    {"@@@@@@@@", "abcdefgh", 3, kInsert, "xy", "abXYcdef", 5, 0},
    {"ACC NO:@99-9999", "ACC NO: 00-0000", 8, kOver, "ACC NO:K31-8206", "ACC NO:K31-8206", 15, 0},
    {"ACC NO:@99-9999", "ACC NO: 00-0000", 8, kOver, "k318206", "ACC NO:K31-8206", 15, 0},
    {"ACC NO:@99-9999", "ACC NO: 00-0000", 8, kOver, "NO:K318206", "ACC NO:K31-8206", 15, 0},
    {"ACC NO:@99-9999", "ACC NO: 00-0000", 8, kOver, "318206", "ACC NO: 31-8206", 15, 0},
    {"(Y/N):*", "(Y/N): ", 7, kOver, "yes", "(Y/N):Y", 7, 1},
    {"########", "        ", 1, kOver, "a-b.c d", "A-B.C D ", 8, 0},
    {"########", "        ", 1, kOver, "a\tb\xe9", "AB      ", 3,
     1},  // é: typing takes none either
    // DEL is a control character on a free position too: dropped, one bell.
    {"########", "        ", 1, kOver, "a\177b", "AB      ", 3, 1},
    {"before 999 integer", "before     integer", 8, kOver, "before 409 integer",
     "before 409 integer", 10, 0},
};

TEST(Paste, LaysTheTextThroughTheMask) {
  for (const PasteCase& c : kPasteCases) {
    SCOPED_TRACE(c.format + " '" + c.before + "' at " + std::to_string(c.cursor) +
                 (c.mode == kInsert ? " insert" : " overtype") + " pasting '" + c.pasted + "'");
    Editor e(c.format, c.before, c.cursor, c.mode);
    const bool dropped = PasteBytes(e.editor, c.pasted);
    EXPECT_EQ(CharactersToBytes(e.editor.field_text()), c.after);
    EXPECT_EQ(e.editor.cursor_pos(), c.cursor_after);
    EXPECT_EQ(e.bells, c.bells);
    EXPECT_EQ(dropped, c.bells == 1);
    EXPECT_EQ(e.editor.insert_mode(), c.mode == kInsert);
  }
}

TEST(Paste, TheFieldsTextItsDataAndOtherSeparatorsGiveTheSameField) {
  struct Case {
    std::string format;
    std::string value;
    std::vector<std::string> spellings;  // besides the field's own text and the bare value
  };
  const Case kCases[] = {
      {kPhoneFormat,
       "5551234567",
       {"555-123-4567", "555.123.4567", "555 123 4567", "(555)123-4567"}},
      {"19/39/99", "123187", {"12-31-87", "12.31.87", "12 31 87"}},
      {"ACC NO:@99-9999", "K318206", {"K31 8206", "K31.8206", "ACC NO:K318206"}},
      {"999-9999  seven digit phone", "5550147", {"555 0147", "555.0147"}},
      {"99999.99", "123.45", {"123.450", "0123.45", "  123.45"}},
  };
  for (const Case& c : kCases) {
    const std::string field = PrefillField(PrepareValueForTest(c.value, c.format), c.format);
    std::vector<std::string> spellings = c.spellings;
    spellings.push_back(field);
    spellings.push_back(c.value);
    for (const Mode mode : {kOver, kInsert}) {
      for (const std::string& pasted : spellings) {
        SCOPED_TRACE(c.format + " pasting '" + pasted + "'" +
                     (mode == kInsert ? " in insert mode" : ""));
        const std::string blank = PrefillField("", c.format);
        Editor e(c.format, blank, 1, mode);
        EXPECT_FALSE(PasteBytes(e.editor, pasted));
        EXPECT_EQ(CharactersToBytes(e.editor.field_text()), field);
        EXPECT_EQ(e.bells, 0);
      }
    }
  }
}

// A paste of one character that its place takes does what typing it does,
// in both modes, wherever the cursor stands: the paste is the same editor,
// not a second set of rules. Insert mode is compared where typing closes no
// blanks up (fields without blanks, no space typed) and off the last
// position, where typing refuses to insert.
TEST(Paste, OneCharacterIsTheTypedKey) {
  struct Case {
    std::string format;
    std::string field;
    std::string characters;
  };
  const Case kCases[] = {
      {kPhoneFormat, kPhoneField, "0179"},
      {"ACC NO:@99-9999", "ACC NO:K31-8206", "aZ09"},
      {"19/39/99", "06/12/87", "0139"},
      {std::string(15, '@'), "quendalxtxvorax", "qZ "},
      {"(Y/N):*", "(Y/N):N", "yNn "},
      {"Press TAB key to Continue (enter to exit):~", "Press TAB key to Continue (enter to exit):~",
       " "},
      {"##-##", "ab-cd", "x.~"},  // a "-" after the literal "-" repeats it
      {"999-9999  seven digit phone", "555-0147  seven digit phone", "39"},
  };
  for (const Case& c : kCases) {
    for (int cursor = 1; cursor <= static_cast<int>(c.format.size()); ++cursor) {
      for (const Mode mode : {kOver, kInsert}) {
        for (const char ch : c.characters) {
          Editor typed(c.format, c.field, cursor, mode, 0);
          if (mode == kInsert &&
              (ch == ' ' || typed.editor.cursor_pos() == typed.editor.field_length()))
            continue;
          const std::string_view place = std::string_view(c.format).substr(
              static_cast<size_t>(typed.editor.cursor_pos() - 1), 1);
          if (AcceptKey(place, std::string(1, ch)) == 0) continue;  // typing refuses it
          Editor pasted(c.format, c.field, cursor, mode, 0);
          SCOPED_TRACE(c.format + " at " + std::to_string(typed.editor.cursor_pos()) + " '" + ch +
                       "'" + (mode == kInsert ? " insert" : ""));
          typed.editor.HandleKey(KeyOf(std::string(1, ch)));
          PasteBytes(pasted.editor, std::string(1, ch));
          EXPECT_EQ(CharactersToBytes(pasted.editor.field_text()),
                    CharactersToBytes(typed.editor.field_text()));
          EXPECT_EQ(pasted.editor.cursor_pos(), typed.editor.cursor_pos());
          EXPECT_EQ(pasted.bells, typed.bells);
        }
      }
    }
  }
}

TEST(Paste, TheWidestFieldTakesABoundedPasteInOnePass) {
  const std::string format(kMaxFieldLength, '9');
  const std::string blank(kMaxFieldLength, ' ');
  // 64 KiB that no position takes: every copy is dropped, with one bell.
  Editor refused(format, blank, 1, kOver);
  EXPECT_TRUE(PasteBytes(refused.editor, std::string(65536, 'x')));
  EXPECT_TRUE(CharactersToBytes(refused.editor.field_text()) == blank);
  EXPECT_EQ(refused.bells, 1);
  // Twice the field's digits, in insert mode: it fills, the rest is dropped.
  Editor filled(format, blank, 1, kInsert);
  EXPECT_TRUE(PasteBytes(filled.editor, std::string(size_t{2} * kMaxFieldLength, '7')));
  EXPECT_TRUE(CharactersToBytes(filled.editor.field_text()) == std::string(kMaxFieldLength, '7'));
  EXPECT_EQ(filled.editor.cursor_pos(), kMaxFieldLength);
  EXPECT_EQ(filled.bells, 1);
}

struct DoorRun {
  EditResult result;
  int bells = 0;
  int reads = 0;
};

// Queues the inputs: a string beginning with "paste:" is a paste of the rest,
// every other one a key.
void Queue(MemoryConsole& console, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (input.rfind("paste:", 0) == 0) {
      console.PushPaste(input.substr(6));
    } else {
      console.PushKey(KeyOf(input));
    }
  }
}

DoorRun ThroughEditField(Field field, const std::vector<std::string>& inputs,
                         const std::string& value = "") {
  MemoryConsole console;
  Queue(console, inputs);
  field.exit_keys = {ExitKey::kEnter, ExitKey::kTab};
  DoorRun run;
  run.result = EditField(console, field, value);
  run.bells = console.bells();
  run.reads = console.keys_read();
  return run;
}

DoorRun ThroughFormattedInput(const std::string& format, const std::vector<std::string>& inputs) {
  MemoryConsole console;
  Queue(console, inputs);
  std::string value;
  int16_t case_mode = 1, exit = 0, off = 0, on = 1;
  DoorRun run;
  run.result.data =
      FormattedInput(console, value, format, case_mode, exit, off, off, off, off, on, on);
  run.result.exit = static_cast<ExitKey>(exit);
  run.result.text = value;
  run.bells = console.bells();
  run.reads = console.keys_read();
  return run;
}

// Where the paste goes through the mask and where it does not: FormattedInput,
// and EditField with paste_through_mask off, take it as the keys typed in
// order, exactly as they took the keys before pastes were reported; a pasted
// Enter ends the field there.
TEST(PasteInEditField, FormattedInputAndTheFlagOffTypeThePasteKeyByKey) {
  const std::vector<std::vector<std::string>> kScripts = {
      {"paste:(555) 123-4567", kEnter},
      {"paste:555.123.4567", kEnter},
      {"5", "paste:55\r123", kTab},
      {kIns, "paste:12\x7f\b3", kHome, std::string("paste:x\0y", 9), kEnter},
  };
  for (const std::vector<std::string>& script : kScripts) {
    std::vector<std::string> typed;  // the same, every paste as its keys
    for (const std::string& input : script) {
      if (input.rfind("paste:", 0) != 0) {
        typed.push_back(input);
        continue;
      }
      for (const char byte : input.substr(6))
        typed.push_back(KeyStringOf(PastedKey(static_cast<unsigned char>(byte))));
    }
    SCOPED_TRACE(testing::PrintToString(script));
    const DoorRun keys = ThroughFormattedInput(kPhoneFormat, typed);
    const DoorRun legacy = ThroughFormattedInput(kPhoneFormat, script);
    EXPECT_EQ(legacy.result, keys.result);
    EXPECT_EQ(legacy.bells, keys.bells);
    Field off{.format = kPhoneFormat, .case_mode = CaseMode::kUpper, .insert_mode = false};
    off.paste_through_mask = false;
    const DoorRun modern = ThroughEditField(off, script);
    EXPECT_EQ(modern.result.data, keys.result.data);
    EXPECT_EQ(modern.result.exit, keys.result.exit);
    EXPECT_EQ(modern.bells, keys.bells);
  }
  // The first script, for the record: '(' is a key a digit position takes.
  EXPECT_EQ(ThroughFormattedInput(kPhoneFormat, kScripts[0]).result.data, "(555) 1237");
}

// A paste holding a character code page 437 lacks: the readers of Keys get
// it as itself, the legacy readers drop it and ring once for the paste.
TEST(MemoryConsolePaste, TheLegacyReadersDropWhatHasNoKeyStringAndRingOnce) {
  const std::string kPasted =
      "a\xe2\x82\xac\xc5\x81"
      "b";  // a, €, Ł, b
  MemoryConsole keys;
  keys.PushPaste(kPasted);
  EXPECT_EQ(keys.ReadKey(), Key::Char('a'));
  EXPECT_EQ(keys.ReadKey(), Key::Char(U'\u20AC'));
  EXPECT_EQ(keys.TryReadKey(), Key::Char(U'\u0141'));
  EXPECT_EQ(keys.ReadKey(), Key::Char('b'));
  EXPECT_EQ(keys.TryReadKey(), std::nullopt);
  EXPECT_EQ(keys.bells(), 0);

  MemoryConsole console;
  LegacyConsole legacy(console);
  console.PushPaste(kPasted);
  console.PushKey(Key::Char(U'\u20AC'));  // typed: dropped without a bell
  console.PushKey(KeyOf("c"));
  EXPECT_EQ(legacy.WaitKey(), "a");
  EXPECT_EQ(console.bells(), 1);
  EXPECT_EQ(legacy.PollKey(), "b");
  EXPECT_EQ(legacy.WaitKey(), "c");
  EXPECT_EQ(legacy.PollKey(), "");
  EXPECT_EQ(console.bells(), 1);
}

}  // namespace
}  // namespace fmtinput
