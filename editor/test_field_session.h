// The checks of a field session, shared by the tests of each set of field
// rules: a field session draws only the cells a key changed. Whatever it
// skips, the screen must show the field exactly as drawing it whole would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/editor/field_session.h"
#include "fmtinput/format/alphabet.h"

namespace fmtinput::field_session_checks {

// The character a field code shows as under rules other than the Unicode
// ones: the test of those rules gives it.
using ShownAs = char32_t (*)(char32_t code);

// The cell a field character shows under the editor's rules.
inline char32_t Shown(const FieldEditor& editor, size_t index, char32_t mask, ShownAs shown_as) {
  const char32_t c = editor.field_text()[index];
  if (shown_as != nullptr) return shown_as(c);
  if (c == kVacantCharacter) return U' ';
  const bool data = !IsLiteralChar(editor.format()[index]) && c != U' ';
  return mask != 0 && data ? mask : c;
}

// Fails unless every cell of the field that the screen shows holds what the
// field would show drawn whole at (row, column).
inline void ExpectFieldShown(const MemoryConsole& console, const FieldEditor& editor, int row,
                             int column, char32_t mask, ShownAs shown_as) {
  const int start = std::clamp(column, 1, console.Columns());
  const int seen_columns = console.Columns() - start + 1;
  const auto seen = static_cast<size_t>(seen_columns);
  const size_t shown = std::min(seen, editor.field_text().size());
  for (size_t i = 0; i < shown; ++i) {
    const Cell& cell =
        console.screen().At(static_cast<int>(row), static_cast<int>(start + static_cast<int>(i)));
    ASSERT_EQ(static_cast<uint32_t>(cell.ch),
              static_cast<uint32_t>(Shown(editor, i, mask, shown_as)))
        << "cell " << i << " of the field";
  }
}

struct Case {
  const char* what;
  std::u32string format;
  std::u32string value;
  int column;
  char32_t mask = 0;
  const FieldCharacters* rules = &UnicodeCharacters();
  ShownAs shown_as = nullptr;  // with other rules than the Unicode ones
};

inline std::vector<Key> RandomKeys(uint32_t seed, size_t count) {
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

// Checks the screen against the editor's text before every key of random
// scripts, with other writing over the field between keys now and then.
inline void ExpectTheWholeFieldShownBeforeEveryKey(const Case& test) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    MemoryConsole console;
    const std::vector<Key> keys = RandomKeys(seed, 80);
    for (const Key& key : keys) console.PushKey(key);
    console.PushKey(Key::Named(KeyCode::kEnter));
    FieldEditor editor(test.format, PrefillField(test.value, test.format), CaseMode::kAsTyped, {},
                       {}, *test.rules);
    const int row = 12;
    console.MoveCursor(row, test.column);
    const auto role_of = [&](const Key& key) {
      ExpectFieldShown(console, editor, row, test.column, test.mask, test.shown_as);
      // Now and then something else writes over the field's first cells
      // while the key is read: the next cycle must bring them back.
      if (seed % 2 == 0 && console.keys_read() % 3 == 0) {
        console.MoveCursor(row, std::clamp(test.column, 1, console.Columns()));
        console.Print("##");
      }
      return key == Key::Named(KeyCode::kEnter) ? KeyRole::kEnd : KeyRole::kEdit;
    };
    FieldSession(console, editor,
                 {.place = {row, test.column}, .role_of = role_of, .mask = test.mask})
        .Run();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// What one run of the cycle leaves behind.
struct CycleEnd {
  Screen screen{25, 80};
  std::u32string text;
  int cursor = 0;
  bool insert_mode = false;
  int bells = 0;
  std::optional<Key> end;
  size_t keys_left = 0;
  std::vector<FieldPlace> moves;  // where place_after_resize put the field
  std::u32string copy;            // kept up to date over the spans after_key is given
};

// The keys through the cycle on a memory console that hands them out one at
// a time or, with `in_runs`, in runs, as a terminal with keys typed ahead
// does. The console takes a new size before key `resize_at`.
inline CycleEnd RunCycle(const Case& test, const std::vector<Key>& keys, bool in_runs,
                         int resize_at) {
  MemoryConsole console;
  console.HandOutKeysInRuns(in_runs);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (static_cast<int>(i) == resize_at) console.PushResize(30, 100);
    console.PushKey(keys[i]);
  }
  CycleEnd out;
  FieldEditor editor(
      test.format, PrefillField(test.value, test.format), CaseMode::kUpper, [&] { console.Beep(); },
      {}, *test.rules);
  out.copy = editor.field_text();
  console.MoveCursor(5, test.column);
  const auto role_of = [](const Key& key) {
    if (key == Key::Named(KeyCode::kEnter)) return KeyRole::kEnd;
    return key == Key::Char(U'Z') ? KeyRole::kIgnore : KeyRole::kEdit;
  };
  const auto after_key = [&](const TextSpan& span) {
    for (size_t i = span.begin; i < span.end; ++i) out.copy[i] = editor.field_text()[i];
  };
  const auto on_resize = [&](FieldPlace was) {
    const FieldPlace now{7, was.column + 3};
    out.moves.push_back(now);
    return now;
  };
  out.end = FieldSession(console, editor,
                         {.place = {5, test.column},
                          .role_of = role_of,
                          .keys_in_runs = true,
                          .mask = test.mask,
                          .after_change = after_key,
                          .place_after_resize = on_resize})
                .Run();
  out.screen = console.screen();
  out.text = editor.field_text();
  out.cursor = editor.cursor_pos();
  out.insert_mode = editor.insert_mode();
  out.bells = console.bells();
  out.keys_left = console.PendingKeys();
  return out;
}

// Keys taken in runs end exactly as keys taken one at a time: the same
// screen, field, bells and ending key, the keys after that one left
// unread, the field moved for a new size where the new size came, and the
// copy kept over the changed spans equal to the field.
inline void ExpectKeysInRunsToEndAsOneAtATime(const Case& test) {
  const std::u32string typed = U"0123456789 aZé-";
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::vector<Key> keys = {Key::Named(KeyCode::kIns)};
    while (keys.size() < 300) {
      const auto kind = random() % 6;
      const auto length = 1 + random() % 30;
      for (size_t k = 0; k < length; ++k) {
        if (kind <= 2) keys.push_back(Key::Char(typed[random() % typed.size()]));
        if (kind == 3) keys.push_back(Key::Named(KeyCode::kDel));
      }
      if (kind == 4) keys.push_back(Key::Named(random() % 2 ? KeyCode::kIns : KeyCode::kHome));
      if (kind == 5) keys.push_back(random() % 2 ? Key::Char(U'Z') : Key::Named(KeyCode::kLeft));
    }
    // An ending key with more behind it, in the middle of a run or at its end.
    keys.insert(keys.begin() + 250 + seed % 40, Key::Named(KeyCode::kEnter));
    const int resize_at = seed % 3 == 0 ? static_cast<int>(100 + seed) : -1;
    const CycleEnd single = RunCycle(test, keys, false, resize_at);
    const CycleEnd runs = RunCycle(test, keys, true, resize_at);
    EXPECT_TRUE(runs.screen == single.screen) << "the screens differ";
    EXPECT_EQ(runs.text, single.text);
    EXPECT_EQ(runs.cursor, single.cursor);
    EXPECT_EQ(runs.insert_mode, single.insert_mode);
    EXPECT_EQ(runs.bells, single.bells);
    EXPECT_EQ(runs.end, single.end);
    EXPECT_EQ(runs.keys_left, single.keys_left);
    EXPECT_EQ(runs.moves, single.moves);
    EXPECT_EQ(runs.copy, runs.text) << "after_key missed a change";
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace fmtinput::field_session_checks
