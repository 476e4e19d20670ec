// The key cycle draws only the cells a key changed. Whatever it skips, the
// screen must show the field exactly as drawing it whole would: here the
// screen is checked against the editor's text before every key, on fields
// that the screen clips, masked ones, keys that move the whole text, and
// with other writing over the field between keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/key_cycle.h"
#include "fmtinput/console/cp437.h"
#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"

namespace fmtinput {
namespace {

// The cell a field character shows under the editor's rules.
char32_t Shown(const FieldEditor& editor, size_t index, char32_t mask) {
  const char32_t c = editor.field_text()[index];
  if (editor.rules() == CharacterRules::kCodePage437)
    return Cp437ToUnicode(static_cast<uint8_t>(c));
  if (c == kVacantCharacter) return U' ';
  const bool data = !IsLiteralChar(editor.format()[index]) && c != U' ';
  return mask != 0 && data ? mask : c;
}

// Fails unless every cell of the field that the screen shows holds what the
// field would show drawn whole at (row, column).
void ExpectFieldShown(const MemoryConsole& console, const FieldEditor& editor, int row, int column,
                      char32_t mask) {
  const int start = std::clamp(column, 1, console.Columns());
  const int seen_columns = console.Columns() - start + 1;
  const auto seen = static_cast<size_t>(seen_columns);
  const size_t shown = std::min(seen, editor.field_text().size());
  for (size_t i = 0; i < shown; ++i) {
    const Cell& cell = console.screen().At(static_cast<int16_t>(row),
                                           static_cast<int16_t>(start + static_cast<int>(i)));
    ASSERT_EQ(static_cast<uint32_t>(cell.ch), static_cast<uint32_t>(Shown(editor, i, mask)))
        << "cell " << i << " of the field";
  }
}

struct Case {
  const char* what;
  std::u32string format;
  std::u32string value;
  int column;
  char32_t mask = 0;
  CharacterRules rules = CharacterRules::kUnicode;
};

std::vector<Key> RandomKeys(uint32_t seed, size_t count) {
  const Key named[] = {Key::Named(KeyCode::kLeft),      Key::Named(KeyCode::kRight),
                       Key::Named(KeyCode::kHome),      Key::Named(KeyCode::kEnd),
                       Key::Named(KeyCode::kIns),       Key::Named(KeyCode::kDel),
                       Key::Named(KeyCode::kBackspace), Key::Named(KeyCode::kEsc)};
  const std::u32string typed = U"0123456789 aZé-";
  std::mt19937 random(seed);
  std::vector<Key> keys;
  for (size_t i = 0; i < count; ++i) {
    if (random() % 2 == 0) {
      keys.push_back(named[random() % std::size(named)]);
    } else {
      keys.push_back(Key::Char(typed[random() % typed.size()]));
    }
  }
  return keys;
}

TEST(KeyCycle, TheScreenShowsTheWholeFieldBeforeEveryKey) {
  const std::u32string phone = U"(999) 999-9999 ";
  std::u32string phones;
  while (phones.size() < 300) phones += phone;
  const Case kCases[] = {
      {"a field within the screen", U"(999) 999-9999", U"5550123456", 10},
      {"free positions past the right edge", std::u32string(120, U'X'), U"ab cd ef", 30},
      {"a field starting on the last column", U"XXXXXX", U"abc", 80},
      {"a field whose start is off the screen", U"XXXXXX", U"abc", 85},
      {"a long repeated format, clipped", phones, U"1234567890123456789012345", 5},
      {"a secret field", U"XXXX-XXXX", U"ab cd", 20, U'*'},
      {"code page 437 rules", U"(999) 999-9999", U"5550123456", 40, 0,
       CharacterRules::kCodePage437},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed);
      MemoryConsole console;
      const std::vector<Key> keys = RandomKeys(seed, 80);
      for (const Key& key : keys) console.PushKey(key);
      console.PushKey(Key::Named(KeyCode::kEnter));
      FieldEditor editor(test.format, PrefillField(test.value, test.format), CaseMode::kAsTyped, {},
                         {}, test.rules);
      const int row = 12;
      console.MoveCursor(row, test.column);
      const auto role_of = [&](const Key& key) {
        ExpectFieldShown(console, editor, row, test.column, test.mask);
        // Now and then something else writes over the field's first cells
        // while the key is read: the next cycle must bring them back.
        if (seed % 2 == 0 && console.keys_read() % 3 == 0) {
          console.MoveCursor(row, std::clamp(test.column, 1, console.Columns()));
          console.Print("##");
        }
        return key == Key::Named(KeyCode::kEnter) ? detail::KeyRole::kEnd : detail::KeyRole::kEdit;
      };
      detail::CycleOptions options;
      options.mask = test.mask;
      detail::RunKeyCycleUntil(console, editor, static_cast<int16_t>(row),
                               static_cast<int16_t>(test.column), role_of, {},
                               detail::KeyReading::kKeys, {}, options);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace fmtinput
