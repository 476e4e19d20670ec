#include "fmtinput/editor/field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/unicode/unicode.h"
#include "testing/keys.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using enum NamedColor;

using namespace test_key;

constexpr int kRow = 11;
constexpr int kColumn = 20;

TEST(EditField, EndsOnlyOnTheExitKeysOfItsSet) {
  MemoryConsole console;
  for (const Key& key : {kUp, kTab, Typed(U'5'), kDown}) console.PushKey(key);
  Field field{.format = "999", .insert_mode = false};
  field.exit_keys = {ExitKey::kDown};
  const EditResult result = EditField(console, field, "12");
  EXPECT_EQ(result.exit, ExitKey::kDown);
  EXPECT_EQ(result.data, "52");  // Up and Tab did nothing
  EXPECT_EQ(console.PendingKeys(), 0u);
}

TEST(EditField, RefusesWhatCannotWork) {
  MemoryConsole console;
  Field no_exit{.format = "999"};
  no_exit.exit_keys = {};
  EXPECT_THROW(EditField(console, no_exit, ""), std::invalid_argument);
  EXPECT_EQ(console.keys_read(), 0);
}

TEST(EditField, UsesTheCallersColoursAndPutsTheConsolesBack) {
  MemoryConsole console;
  console.SetColor(kBrightYellow, kBlue);
  console.MoveCursor(3, 5);
  console.PushKey(kEnter);
  Field field{.format = "@@"};
  field.active = {kBrightWhite, kRed};
  EditField(console, field, "ab");
  EXPECT_EQ(console.screen().At(3, 5), (Cell{'a', kBrightWhite, kRed}));
  EXPECT_EQ(console.screen().At(3, 6), (Cell{'b', kBrightWhite, kRed}));
  EXPECT_EQ(console.Foreground(), kBrightYellow);
  EXPECT_EQ(console.Background(), kBlue);
}

TEST(EditField, AFormatWithoutPlaceholdersReadsNoKey) {
  MemoryConsole console;
  const EditResult result = EditField(console, Field{.format = "(Y/N)"}, "x");
  EXPECT_EQ(result, (EditResult{"", "x", ExitKey::kNone}));
  EXPECT_EQ(console.keys_read(), 0);
}

TEST(DrawField, ShowsTheValueAsTheEditorWouldFirstShowIt) {
  struct Case {
    std::string format;
    std::string value;
    std::string shown;
  };
  const Case kCases[] = {
      {"99999.99", "123.45", "  123.45"},  // aligned on the point, unlike ApplyFormat
      {"(999) 999-9999", "5550123456", "(555) 012-3456"},
      {"(999) 999-9999", "555", "(555)    -    "},
      {"@@@", "abc", "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " / " + c.value);
    Field field{.format = c.format};
    EXPECT_EQ(DisplayText(field, c.value), c.shown);

    MemoryConsole drawn;
    drawn.MoveCursor(5, 10);
    DrawField(drawn, field, c.value, {kGreen, kYellow});
    EXPECT_EQ(drawn.screen().RowText(5).substr(9, c.shown.size()), c.shown);
    EXPECT_EQ(drawn.screen().At(5, 10).fg, kGreen);
    EXPECT_EQ(drawn.screen().At(5, 10).bg, kYellow);
    EXPECT_EQ(drawn.CursorColumn(), 10 + static_cast<int>(c.shown.size()));
    EXPECT_EQ(drawn.Foreground(), kWhite);  // the console's colours are back
    EXPECT_EQ(drawn.Background(), kBlack);

    // What the editor shows when it opens on the same value.
    MemoryConsole edited;
    edited.MoveCursor(5, 10);
    edited.PushKey(kEnter);
    EXPECT_EQ(EditField(edited, field, c.value).text, c.shown);
  }
}

TEST(DisplayText, LaysADefaultInAsAPasteIsOrCellForCellWhenItIsAFieldText) {
  struct Case {
    const char* what;
    std::string format;
    std::string value;
    std::string shown;
    CaseMode case_mode = CaseMode::kAsTyped;
  };
  const Case kCases[] = {
      {"the field's own text", "(999) 999-9999", "(555) 123-4567", "(555) 123-4567"},
      {"the data", "(999) 999-9999", "5551234567", "(555) 123-4567"},
      {"other separators", "(999) 999-9999", "555.123.4567", "(555) 123-4567"},
      {"a start of the data", "(999) 999-9999", "555", "(555)    -    "},
      {"the literals before the first placeholder", "ACC NO:@99-9999", "ACC NO:K31-8206",
       "ACC NO:K31-8206"},
      {"an account's data", "ACC NO:@99-9999", "K318206", "ACC NO:K31-8206"},
      {"a date as shown", "19/39/99", "06/12/87", "06/12/87"},
      {"a date's digits", "19/39/99", "061287", "06/12/87"},
      {"a number aligned on the point", "99999.99", "123.45", "  123.45"},
      {"an integer", "99999.99", "5", "    5.00"},
      {"a fraction", "99999.99", ".5", "     .50"},
      {"the empty amount", "99999.99", "", "     .00"},
      {"a point with a literal after it", "999.99 ", "77.24", " 77.24 "},
      {"a dotted date as shown", "99.99.99", "01.02.03", "01.02.03"},
      {"the case mode is for typing", "@@@", "ab", "ab ", CaseMode::kUpper},
      {"a field text keeps its blanks", "(999) 999-9999", "(5 5) 1 2-34  ", "(5 5) 1 2-34  "},
      {"blanks between digits", "99999", "12 45", "12 45"},
      {"an amount's blanks", "999.99", "1 5.00", "1 5.00"},
      {"what typing takes at a digit", "99999", "-1234", "-1234"},
      {"but not with digits only, when it is a separator", "99999", "-1234", "1234 "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Field field{.format = c.format, .case_mode = c.case_mode};
    field.options.digits_only = std::string(c.what).find("digits only") != std::string::npos;
    EXPECT_EQ(DisplayText(field, c.value), c.shown);
  }
}

// What a field shows, and its data, open the same field again: a form
// re-opens a field from what it shows, a script gives back what it printed.
TEST(DisplayText, TheTextAndTheDataOfAFieldOpenTheSameField) {
  struct Case {
    std::string format;
    std::vector<KeyStep> keys;  // typed into the field opened on "", then Enter
    // The data alone opens the same field: not when blanks the user left
    // between digits are in it, which a paste takes for separators.
    bool data_reopens = true;
  };
  const Case kCases[] = {
      {"(999) 999-9999", {"5", "5", "5", "1", "2", "3", "4", "5", "6", "7"}},
      {"(999) 999-9999", {"5", kRight, "5", kRight, "1"}, false},
      {"ACC NO:@99-9999", {"k", "3", "1", "8", "2", "0", "6"}},
      {"99999.99", {"1", "2", kRight, kRight, kRight, "5"}},
      {"99999.99", {}},
      {"999.99 ", {kRight, "7", "7", kRight, "2", "4"}},
      {"39/19/2999", {"3", "1", "1", "2", "1", "9", "9", "9"}},
      {std::string(10, '@'), {"A", "n", "n", " ", "L", "e", "e"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    MemoryConsole console;
    for (const Key& key : KeysOf(c.keys)) console.PushKey(key);
    console.PushKey(kEnter);
    const Field field{.format = c.format};
    const EditResult typed = EditField(console, field, "");
    EXPECT_EQ(FieldData(field, typed.text), typed.data);
    EXPECT_EQ(DisplayText(field, typed.text), typed.text);
    if (c.data_reopens) {
      EXPECT_EQ(DisplayText(field, typed.data), typed.text);
    }
  }
}

// A field that opens on its own text takes it cell for cell, unchecked: a
// form re-opens a field so, whatever the editing left in it.
TEST(DisplayText, AValueThatIsTheFieldsTextIsLaidCellForCell) {
  struct Case {
    std::string format;
    std::string text;
    std::string shown;
  };
  const Case kCases[] = {
      {"@@99", "cab1", "cab1"},  // insert mode moved a letter into a digit position
      {"(999) 999-9999", "(5 5) 1 2-3   ", "(5 5) 1 2-3   "},
      {"(999) 999-9999", "x5", "(5  )    -    "},  // by place: the format's literals stand
      {"99999.99", "", "     .  "},                // no zeros added
      {"999.99", "1 5.0", "1 5.0 "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " / '" + c.text + "'");
    Field field{.format = c.format};
    field.value_is_field_text = true;
    EXPECT_EQ(DisplayText(field, c.text), c.shown);
  }
}

TEST(DisplayText, ADefaultWithACharacterTheFieldRefusesIsAnError) {
  struct Case {
    std::string format;
    std::string value;
    char32_t character;
    int position;
    std::string message;
  };
  const Case kCases[] = {
      {"(999) 999-9999", "abc", U'a', 1, "value: 'a' (U+0061) at character 1"},
      {"(999) 999-9999", "555 123 4567 8", U'8', 14, "'8' (U+0038) at character 14"},
      {"@@@", "abcdef", U'd', 4, "'d' (U+0064) at character 4"},  // longer than the field
      {"@@@", "ab5", U'5', 3, "'5' (U+0035) at character 3"},
      {"999.99", "1234.5", U'4', 4, "'4' (U+0034) at character 4"},  // too many integer digits
      {"999.99", "77.245", U'5', 6, "'5' (U+0035) at character 6"},  // too many fraction digits
      {"999.99", "1.2.3", U'.', 4, "'.' (U+002E) at character 4"},
      {"59.99", "73", U'7', 1, "'7' (U+0037) at character 1"},  // a digit its place refuses
      // Digits only, a dotted date is read as a number: give it as shown.
      {"99.99.99", "010203", U'2', 4, "'2' (U+0032) at character 4"},
      {"(Y/N):*", "x", U'x', 1, "'x' (U+0078) at character 1"},
      {"###", "é€£¥", U'¥', 4, "'¥' (U+00A5) at character 4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " / " + c.value);
    const Field field{.format = c.format};
    try {
      DisplayText(field, c.value);
      ADD_FAILURE() << "no error";
    } catch (const ValueRefused& error) {
      EXPECT_EQ(error.character, c.character);
      EXPECT_EQ(error.position, c.position);
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    // Refused before anything is drawn or read.
    MemoryConsole console;
    console.PushKey(kEnter);
    EXPECT_THROW(EditField(console, field, c.value), std::invalid_argument);
    EXPECT_THROW(DrawField(console, field, c.value), ValueRefused);
    EXPECT_EQ(console.keys_read(), 0);
    EXPECT_EQ(console.screen(), MemoryConsole().screen());
  }
}

TEST(FieldData, ADecimalFieldWithNoDigitTypedIsEmpty) {
  struct Case {
    std::string format;
    std::string text;
    std::string data;
  };
  const Case kCases[] = {
      {"99999.99", "     .00", ""},  // as it opens on the empty value
      {"99999.99", "     .  ", ""},  // the zeros blanked
      {"99999.99", "     . 0", ""},
      {"99999.99", "    5.00", "5.00"},  // digits on one side only
      {"99999.99", "    0.00", "0.00"},
      {"99999.99", "     .50", ".50"},
      {"99999.99", "     .05", ".05"},
      {"99999.99", "  1 5.00", "1 5.00"},
      {"999.99 ", "   .00 ", ""},
      {"99.99.99", "  .00.00", ""},
      {"99.99.99", "01.02.03", "01.02.03"},
      {"(999) 999-9999", "(   )    -    ", ""},
      {"(999) 999-9999", "(000)    -    ", "000"},  // no decimal point: zeros are data
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " / '" + c.text + "'");
    EXPECT_EQ(FieldData(Field{.format = c.format}, c.text), c.data);
  }
}

TEST(DrawField, DrawsInTheFieldsInactiveColoursByDefault) {
  MemoryConsole console;
  Field field{.format = "99"};
  field.inactive = {kBlue, kGreen};
  DrawField(console, field, "42");
  EXPECT_EQ(console.screen().At(1, 1), (Cell{'4', kBlue, kGreen}));
}

TEST(Utf8Boundary, LettersOfEveryScriptGoInAndComeBack) {
  for (const std::string value : {"é", "ü", "ñ", "£", "Müller", "Señor £5", "€ 5", "Łódź",
                                  "José Müller-Łukasz", "Жанна", "a\u00A0b", "ÿ"}) {
    SCOPED_TRACE(value);
    MemoryConsole console;
    console.PushKey(kEnter);
    Field field{.format = std::string(20, '#')};
    const EditResult result = EditField(console, field, value);
    EXPECT_EQ(result.data, value);
    EXPECT_EQ(result.text.substr(0, value.size()), value);
    EXPECT_EQ(DisplayText(field, value).substr(0, value.size()), value);
  }
  // The screen holds the characters themselves.
  MemoryConsole console;
  DrawField(console, Field{.format = "###"}, "é£€");
  EXPECT_EQ(console.screen().At(1, 1).ch, U'\u00E9');
  EXPECT_EQ(console.screen().At(1, 2).ch, U'\u00A3');
  EXPECT_EQ(console.screen().At(1, 3).ch, U'\u20AC');
}

TEST(Utf8Boundary, ANameBeyondLatin1InFreeAndLetterFields) {
  const std::string kName = "José Müller-Łukasz";
  struct Case {
    const char* what;
    std::string format;
    std::string value;
    std::vector<KeyStep> keys;  // Enter ends each
    std::string pasted;         // UTF-8, as the console gives a paste
    CaseMode case_mode;
    std::string data;
  };
  const Case kCases[] = {
      {"given as the value of a free field",
       std::string(20, '#'),
       kName,
       {},
       "",
       CaseMode::kAsTyped,
       kName},
      // The '-' is a separator to a letter position: skipped, as a paste
      // skips it.
      {"given as the value of a letter field",
       std::string(20, '@'),
       kName,
       {},
       "",
       CaseMode::kAsTyped,
       "José MüllerŁukasz"},
      {"typed into a letter field",
       std::string(20, '@'),
       "",
       {"J", "o", "s", "é", " ", "M", "ü", "l", "l", "e", "r"},
       "",
       CaseMode::kAsTyped,
       "José Müller"},
      {"pasted into a free field", std::string(20, '#'), "", {}, kName, CaseMode::kAsTyped, kName},
      {"typed in upper case", "@@@@", "", {"j", "o", "s", "é"}, "", CaseMode::kUpper, "JOSÉ"},
      {"kept in upper case where the mapping is not one to one",
       "@@@@@",
       "",
       {"s", "t", "r", "a", "ß"},
       "",
       CaseMode::kUpper,
       "STRAß"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (const Key& key : KeysOf(c.keys)) console.PushKey(key);
    if (!c.pasted.empty()) console.PushPaste(c.pasted);
    console.PushKey(kEnter);
    const Field field{.format = c.format, .case_mode = c.case_mode};
    const EditResult result = EditField(console, field, c.value);
    EXPECT_EQ(result.data, c.data);
    EXPECT_EQ(result.text.substr(0, c.data.size()), c.data);
    EXPECT_EQ(Row(console, 1), c.data);
    EXPECT_EQ(console.bells(), 0);
  }
}

// Typed characters reach the field as themselves, those beyond Latin-1 (Ł)
// too; a letter field takes the space among them and refuses the hyphen (a
// refused key does nothing, and rings no bell).
TEST(Utf8Boundary, TypedCharactersBeyondLatin1ReachTheField) {
  const std::u32string kName = U"José Müller-Łukasz";
  const struct {
    const char* what;
    std::string format;
    std::string data;
  } kCases[] = {
      {"a free field", std::string(18, '&'), "José Müller-Łukasz"},
      {"a letter field: the hyphen refused", std::string(18, '@'), "José MüllerŁukasz"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (const char32_t character : kName) console.PushKey(Key::Char(character));
    console.PushKey(Key::Named(KeyCode::kEnter));
    const EditResult result = EditField(console, Field{.format = c.format}, "");
    EXPECT_EQ(result.data, c.data);
    EXPECT_EQ(Row(console, 1), c.data);
    EXPECT_EQ(console.bells(), 0);
  }
}

TEST(Utf8Boundary, AKeyThatDoesNotFitACellRingsAndChangesNothing) {
  // A mark with no base before it (the cursor on the first position), a
  // zero-width space, a bidirectional control.
  for (const char32_t c : {U'\u0301', U'\u200B', U'\u202E'}) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    MemoryConsole console;
    console.PushKey(Key::Char(c));
    console.PushKey(Key::Char(U'Ł'));
    console.PushKey(kEnter);
    const EditResult result =
        EditField(console, Field{.format = "####", .insert_mode = false}, "ab");
    EXPECT_EQ(result.data, "Łb");
    EXPECT_EQ(console.bells(), 1);
  }
}

TEST(Utf8Boundary, ACharacterThatDoesNotFitACellIsAClearError) {
  struct Case {
    std::string format;
    std::string value;
    std::string message_part;
  };
  const Case kCases[] = {
      {"######", "\u0301e", "value: U+0301 has no character to go with at byte 1"},
      {"######", "5 \u202E", "value: U+202E cannot be shown at byte 3"},
      {"######", "a\x07", "value: U+0007 cannot be shown at byte 2"},
      {"######", "a\u202E", "value: U+202E cannot be shown at byte 2"},
      {"######", "\uFFFF", "value: U+FFFF cannot be shown"},  // the vacated-cell mark
      {"######", "a\xC3", "value: malformed UTF-8 at byte 2"},
      {"######", "\xC0\xAF", "malformed UTF-8"},  // an overlong '/'
      {"999 名", "1", "format: U+540D is not one column wide at byte 5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message_part);
    MemoryConsole console;
    console.PushKey(kEnter);
    try {
      EditField(console, Field{.format = c.format}, c.value);
      ADD_FAILURE() << "no error";
    } catch (const EncodingError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
    EXPECT_EQ(console.keys_read(), 0);
    EXPECT_EQ(console.screen(), MemoryConsole().screen());  // nothing drawn
  }
}

TEST(EditField, EndKeysEndTheEditingAndAreReported) {
  const Key kCtrlX = Key::Ctrl('x');
  const Key kF10 = Key::Named(KeyCode::kF10);
  const Key kEnterKey = Key::Named(KeyCode::kEnter);
  const Key kQ = Key::Char('q');
  const std::nullopt_t kNoEndKey = std::nullopt;
  struct Case {
    const char* what;
    ExitKeys exit_keys;
    std::vector<Key> end_keys;
    std::vector<Key> keys;
    EditResult result;
  };
  const Case kCases[] = {
      {"a control key",
       {ExitKey::kEnter},
       {kCtrlX},
       {Key::Char('1'), kCtrlX},
       {"1", "1  ", ExitKey::kNone, kCtrlX}},
      {"a function key",
       {ExitKey::kEnter},
       {kCtrlX, kF10},
       {kF10},
       {"", "   ", ExitKey::kNone, kF10}},
      {"a printable key, not typed",
       {ExitKey::kEnter},
       {kQ},
       {Key::Char('1'), kQ},
       {"1", "1  ", ExitKey::kNone, kQ}},
      {"a character outside Latin-1",
       {ExitKey::kEnter},
       {Key::Char(U'\u20AC')},
       {Key::Char('4'), Key::Char(U'\u20AC')},
       {"4", "4  ", ExitKey::kNone, Key::Char(U'\u20AC')}},
      {"a named key with a modifier",
       {ExitKey::kEnter},
       {Key::Named(KeyCode::kUp, Modifiers::kShift)},
       {Key::Named(KeyCode::kUp), Key::Named(KeyCode::kUp, Modifiers::kShift)},
       {"", "   ", ExitKey::kNone, Key::Named(KeyCode::kUp, Modifiers::kShift)}},
      {"an exit key of the set counts as that",
       {ExitKey::kEnter},
       {kEnterKey},
       {kEnterKey},
       {"", "   ", ExitKey::kEnter, kNoEndKey}},
      {"an exit key outside the set is an end key",
       {ExitKey::kDown},
       {kEnterKey},
       {Key::Char('2'), kEnterKey},
       {"2", "2  ", ExitKey::kNone, kEnterKey}},
      {"exit keys still end it",
       {ExitKey::kTab},
       {kCtrlX},
       {Key::Char('3'), Key::Named(KeyCode::kTab)},
       {"3", "3  ", ExitKey::kTab, kNoEndKey}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (const Key& key : c.keys) console.PushKey(key);
    Field field{.format = "#99", .exit_keys = c.exit_keys, .end_keys = c.end_keys};
    EXPECT_EQ(EditField(console, field, ""), c.result);
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

// A line feed (Ctrl+J; Enter typed ahead in a terminal's cooked mode) is
// Enter wherever Enter ends the field, unless Ctrl+J is an end key of its
// own or the field asks for the keys as FormattedInput takes them.
TEST(EditField, ALineFeedIsEnter) {
  const Key kLineFeed = Key::Ctrl('j');
  const Key kTabKey = Key::Named(KeyCode::kTab);
  const Key kEnterKey = Key::Named(KeyCode::kEnter);
  struct Case {
    const char* what;
    bool line_feed_is_enter;
    ExitKeys exit_keys;
    std::vector<Key> end_keys;
    std::vector<Key> keys;
    EditResult result;
    int bells;
  };
  const Case kCases[] = {
      {"Enter",
       true,
       {ExitKey::kEnter},
       {},
       {Key::Char('1'), kLineFeed},
       {"1", "1  ", ExitKey::kEnter, std::nullopt},
       0},
      {"not an exit key",
       true,
       {ExitKey::kTab},
       {},
       {Key::Char('1'), kLineFeed, kTabKey},
       {"1", "1  ", ExitKey::kTab, std::nullopt},
       1},
      {"an end key of its own",
       true,
       {ExitKey::kEnter},
       {kLineFeed},
       {kLineFeed},
       {"", "   ", ExitKey::kNone, kLineFeed},
       0},
      {"asked not to",
       false,
       {ExitKey::kEnter},
       {},
       {Key::Char('1'), kLineFeed, kEnterKey},
       {"1", "1  ", ExitKey::kEnter, std::nullopt},
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (const Key& key : c.keys) console.PushKey(key);
    Field field{.format = "#99", .exit_keys = c.exit_keys, .end_keys = c.end_keys};
    field.line_feed_is_enter = c.line_feed_is_enter;
    EXPECT_EQ(EditField(console, field, ""), c.result);
    EXPECT_EQ(console.PendingKeys(), 0u);
    EXPECT_EQ(console.bells(), c.bells);
  }
}

TEST(EditField, MayEndRefusingKeepsTheFieldAsItIs) {
  MemoryConsole console;
  // Overtype 'a', then insert mode; Enter and 'q' refused; 'b' goes in
  // where the cursor stood, in insert mode still; the second Enter ends it.
  for (const Key& key : {Typed(U'a'), kIns, kEnter, Typed(U'q'), Typed(U'b'), kEnter}) {
    console.PushKey(key);
  }
  std::vector<EditResult> asked;
  Field field{.format = "@@@@", .end_keys = {Key::Char('q')}, .insert_mode = false};
  field.may_end = [&](const EditResult& result) {
    asked.push_back(result);
    // What the callback draws elsewhere in its own colours does not colour
    // the field.
    console.SetColor(kBrightWhite, kRed);
    console.MoveCursor(25, 1);
    console.Print("refused");
    return asked.size() == 3;
  };
  console.MoveCursor(3, 5);
  const EditResult result = EditField(console, field, "xy");
  EXPECT_EQ(result, (EditResult{"aby", "aby ", ExitKey::kEnter, std::nullopt}));
  const std::vector<EditResult> expected = {
      {"ay", "ay  ", ExitKey::kEnter, std::nullopt},
      {"ay", "ay  ", ExitKey::kNone, Key::Char('q')},
      {"aby", "aby ", ExitKey::kEnter, std::nullopt},
  };
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(console.screen().At(3, 5), (Cell{'a', kBlack, kWhite}));
  EXPECT_EQ(console.screen().At(3, 8), (Cell{' ', kBlack, kWhite}));
  EXPECT_EQ(console.screen().RowText(25).substr(0, 7), "refused");
}

TEST(EditField, EscAfterARefusalRestoresTheFieldAsItOpened) {
  MemoryConsole console;
  for (const Key& key : {Typed(U'1'), kEnter, kEsc, kEnter}) console.PushKey(key);
  int asks = 0;
  Field field{.format = "999", .may_end = [&](const EditResult&) { return ++asks == 2; }};
  EXPECT_EQ(EditField(console, field, "42"),
            (EditResult{"42", "42 ", ExitKey::kEnter, std::nullopt}));
}

// A resize while the field is edited: the field is drawn again where it is,
// with what was typed and the cursor where it was.
TEST(EditField, AResizeLosesNothingTyped) {
  MemoryConsole console;
  console.MoveCursor(kRow, kColumn);
  Field phone{.format = "(999) 999-9999"};
  for (const Key& key : {Typed(U'5'), Typed(U'5')}) console.PushKey(key);
  console.PushResize(30, 100);
  console.PushKey(Typed(U'1'));
  console.PushKey(kEnter);
  std::vector<int> cursor_columns;
  console.OnKeyRead([&](const MemoryConsole& c) { cursor_columns.push_back(c.CursorColumn()); });
  const EditResult result = EditField(console, phone);
  EXPECT_EQ(result.data, "551");
  EXPECT_EQ(result.exit, ExitKey::kEnter);
  EXPECT_EQ(console.Columns(), 100);
  EXPECT_EQ(console.screen().RowText(kRow).substr(kColumn - 1, 14), "(551)    -    ");
  // The key after the resize ("1") found the cursor after the two digits
  // typed before it; Enter found it past ") ", at the field's 7th position.
  EXPECT_EQ(cursor_columns, (std::vector<int>{21, 22, 23, 26}));
}

// A position holds a grapheme cluster, and a wide one two positions: typed
// key by key (each code point a key, as a terminal sends them), pasted
// whole and given as the value, what comes back is what was shown, in NFC.
TEST(Clusters, TypedPastedAndGivenTheyComeBackWhole) {
  struct Case {
    const char* what;
    std::string format;
    std::string input;
    std::string data;   // what comes back
    std::string shown;  // the field's row on screen, trimmed
  };
  const Case kCases[] = {
      {"Devanagari in a free field", std::string(10, '&'), "नमस्ते", "नमस्ते", "नमस्ते"},
      {"a decomposed accent composes", std::string(10, '&'), "Jose\u0301", "Jos\u00E9",
       "Jos\u00E9"},
      {"a spacing vowel sign makes its letter two positions", std::string(5, '&'), "नाम", "नाम",
       "नाम"},
      {"CJK into free positions", std::string(10, '&'), "山田太郎", "山田太郎", "山田太郎"},
      {"CJK into letter positions: ideographs are letters", std::string(8, '@'), "山田太郎",
       "山田太郎", "山田太郎"},
      {"a letter with its marks is a letter", "@@@", "x\u0301y", "x\u0301y", "x\u0301y"},
      {"an emoji ZWJ sequence", std::string(4, '&'), "\U0001F468\u200D\U0001F469x",
       "\U0001F468\u200D\U0001F469x", "\U0001F468\u200D\U0001F469x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Field field{.format = c.format};
    {
      SCOPED_TRACE("typed");
      MemoryConsole console;
      const std::u32string characters = DecodeUtf8(c.input).value();
      for (const char32_t ch : characters) console.PushKey(Key::Char(ch));
      console.PushKey(kEnter);
      const EditResult result = EditField(console, field, "");
      EXPECT_EQ(result.data, c.data);
      EXPECT_EQ(Row(console.screen(), 1), c.shown);
      EXPECT_EQ(console.bells(), 0);
    }
    {
      SCOPED_TRACE("pasted");
      MemoryConsole console;
      console.PushPaste(c.input);
      console.PushKey(kEnter);
      const EditResult result = EditField(console, field, "");
      EXPECT_EQ(result.data, c.data);
      EXPECT_EQ(Row(console.screen(), 1), c.shown);
      EXPECT_EQ(console.bells(), 0);
    }
    {
      SCOPED_TRACE("given");
      MemoryConsole console;
      console.PushKey(kEnter);
      const EditResult result = EditField(console, field, c.input);
      EXPECT_EQ(result.data, c.data);
      EXPECT_EQ(Row(console.screen(), 1), c.shown);
    }
  }
}

// The screen holds 山田太郎 in 8 columns: each ideograph a cell and its
// continuation.
TEST(Clusters, WideCharactersAreDrawnInTwoColumnsEach) {
  MemoryConsole console;
  console.PushPaste("山田太郎");
  console.PushKey(kEnter);
  EditField(console, Field{.format = std::string(10, '&')}, "");
  const Screen& screen = console.screen();
  for (int column = 1; column <= 8; column += 2) {
    EXPECT_EQ(screen.At(1, column).width, 2) << column;
    EXPECT_TRUE(screen.At(1, column + 1).IsContinuation()) << column;
  }
  EXPECT_EQ(screen.At(1, 9).ch, U' ');
  EXPECT_EQ(Cells(screen, 1, 1, 8), "山田太郎");
}

// Editing keys over wide clusters: the cursor moves over one as a whole,
// Backspace and Del remove it whole, insert mode shifts by its width, and a
// wide one with one position left rings and changes nothing.
TEST(Clusters, EditingKeysTakeAWideClusterWhole) {
  struct Case {
    const char* what;
    std::string format;
    std::string value;
    std::vector<KeyStep> keys;
    std::string data;
    int bells;
  };
  const Case kCases[] = {
      {"one position left rings", "&&&", "ab", {kRight, kRight, "山"}, "ab", 1},
      {"and so does a literal after the one position", "&-&&", "", {"山"}, "", 1},
      {"literals keep their columns", "&&-&&", "", {"山", "田"}, "山田", 0},
      {"Backspace after a full field removes the last whole",
       "&&&&&&&&",
       "山田太郎",
       {kEnd, kBackspace},
       "山田太",
       0},
      {"and again the one before",
       "&&&&&&&&",
       "山田太郎",
       {kEnd, kBackspace, kBackspace},
       "山田",
       0},
      {"the cursor moves over a wide cluster as one",
       "&&&&&",
       "山田",
       {kHome, kRight, "x"},
       "山x",
       0},
      {"and back", "&&&&&", "山田", {kEnd, kLeft, kLeft, "x"}, "x 田", 0},
      {"Del removes it whole and closes up", "&&&&&&", "山田x", {kHome, kDel}, "田x", 0},
      {"insert mode shifts by its width", "&&&&&&", "ab", {kIns, "山"}, "山ab", 0},
      {"inserted before wide ones, the last goes", "&&&&", "山田", {kIns, "x"}, "x山", 0},
      {"overtyping half a pair blanks the other half", "&&&&", "山", {kHome, "x"}, "x", 0},
      {"a mark joins the wide cluster before the cursor",
       "&&&&",
       "",
       {"山", "\u0301"},
       "山\u0301",
       0},
      {"a mark after a blank rings", "&&&&", "", {"\u0301"}, "", 1},
      {"upper case maps the base and keeps the marks", "&&&", "", {"x", "\u0301"}, "x\u0301", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (const Key& key : KeysOf(c.keys)) console.PushKey(key);
    console.PushKey(kEnter);
    // Overtype to start with: the cases that insert say so with Ins.
    const EditResult result =
        EditField(console, Field{.format = c.format, .insert_mode = false}, c.value);
    EXPECT_EQ(result.data, c.data);
    EXPECT_EQ(console.bells(), c.bells);
  }
}

// A field with more positions than its width shows a window that keeps the
// cursor in view, '‹' and '›' where text is hidden; Home and End bring
// either end into view.
TEST(ScrolledField, AWindowKeepsTheCursorInViewWithEdgeMarks) {
  struct Case {
    const char* what;
    std::vector<Key> keys;  // before Enter
    std::string shown;      // the field's 8 columns
    int cursor_column;
  };
  std::vector<Key> typed;
  for (const char c : std::string("abcdefghij"))
    typed.push_back(Key::Char(static_cast<char32_t>(c)));
  std::vector<Key> home = typed;
  home.push_back(Key::Named(KeyCode::kHome));
  std::vector<Key> end = home;
  end.push_back(Key::Named(KeyCode::kEnd));
  const Case kCases[] = {
      {"nothing typed: the start, more on the right", {}, "       \u203A", 1},
      // Position 11 after ten characters: the window 5-12, '‹' over 5.
      {"typed past the width", typed, "\u2039fghij \u203A", 7},
      {"Home", home, "abcdefg\u203A", 1},
      // End goes after the text: position 11 again.
      {"End", end, "\u2039fghij \u203A", 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    for (const Key& key : c.keys) console.PushKey(key);
    console.PushKey(Key::Named(KeyCode::kEnter));
    int cursor_column = 0;
    std::string shown;
    Field field{.format = std::string(20, '&'), .width = 8};
    field.may_end = [&](const EditResult&) {
      cursor_column = console.CursorColumn();
      shown = Cells(console.screen(), 1, 1, 8);
      return true;
    };
    const EditResult result = EditField(console, field, "");
    EXPECT_EQ(result.data, c.keys.empty() ? "" : "abcdefghij");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(cursor_column, c.cursor_column);
    EXPECT_EQ(console.screen().At(1, 9).ch, U' ') << "nothing beyond the width";
  }
}

}  // namespace
}  // namespace fmtinput
