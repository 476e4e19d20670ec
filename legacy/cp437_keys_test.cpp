// Keys against the KeyStrings the editor took before it took keys: every
// KeyString acts as it did, under the code page 437 rules and the Unicode
// ones, and a character the code page lacks is not taken under its rules.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/legacy/cp437.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/key_string.h"
#include "legacy/test_key_strings.h"

namespace fmtinput {
namespace {

using namespace test_keys;

// Every KeyString there is: each byte alone, and a zero byte before each
// scan code.
std::vector<std::string> EveryKeyString() {
  std::vector<std::string> keys;
  keys.reserve(512);
  for (int byte = 0; byte < 256; ++byte) keys.emplace_back(1, static_cast<char>(byte));
  for (int scan_code = 0; scan_code < 256; ++scan_code) {
    keys.push_back(ExtendedKey(static_cast<char>(scan_code)));
  }
  return keys;
}

// A KeyString as the editor took it before it took keys: one byte as a
// character (code page 437, which the Unicode rules took as the character it
// shows), a zero byte and a scan code as that extended key, of which only
// Home, Left, Right, End, Ins and Del did anything.
void TakeAsKeyString(FieldEditor& editor, const std::string& key_string) {
  const auto last = static_cast<unsigned char>(key_string.back());
  if (key_string.size() == 1) {
    const bool as_shown = &editor.characters() == &UnicodeCharacters() && last >= 128;
    editor.HandleCharacter(as_shown ? Cp437ToUnicode(last) : char32_t{last});
    return;
  }
  const std::pair<int, KeyCode> kActing[] = {
      {71, KeyCode::kHome}, {75, KeyCode::kLeft}, {77, KeyCode::kRight},
      {79, KeyCode::kEnd},  {82, KeyCode::kIns},  {83, KeyCode::kDel},
  };
  for (const auto& [scan_code, code] : kActing) {
    if (scan_code == last) editor.HandleKey(Key::Named(code));
  }
}

// An editor in the state a few keys leave it in, under either rules.
struct KeyStart {
  std::string format;
  std::string value;
  std::vector<std::string> keys;
  int case_mode;
};

FieldEditor OpenAt(const KeyStart& start, const FieldCharacters* rules, FieldOptions options,
                   int& bells) {
  const auto bell = [&bells] { ++bells; };
  FieldEditor editor =
      rules == &CodePage437Characters()
          ? CodePage437Editor(start.format, PrefillField(start.value, start.format),
                              CaseModeOf(start.case_mode), bell, options)
          : FieldEditor(BytesToCharacters(start.format),
                        BytesToCharacters(PrefillField(start.value, start.format)),
                        CaseModeOf(start.case_mode), bell, options, *rules);
  for (const std::string& key : start.keys) editor.HandleKey(KeyOf(key));
  return editor;
}

TEST(FieldEditor, EveryKeyActsAsItsKeyStringDid) {
  const KeyStart kStarts[] = {
      {kPhoneFormat, "5550123", {}, 0},
      {kPhoneFormat, "5550123456", {kIns, kRight, kRight}, 1},
      {"@@@@##", "abCD12", {kEnd}, 2},
      {"@@@@##", "ab", {kIns, kHome}, 1},
      {"999.99", " 7724", {kRight}, 0},
      {"***~~0", "a b", {kIns, kRight}, 0},
      {"(-)", "", {}, 0},
      {"", "", {}, 0},
  };
  struct Rules {
    const FieldCharacters* rules = &CodePage437Characters();
    FieldOptions options;
  };
  const Rules kRules[] = {
      {&CodePage437Characters(), {}},
      {&UnicodeCharacters(), {}},
      {&UnicodeCharacters(), {true, true, true}},
  };
  const std::vector<std::string> kKeys = EveryKeyString();
  for (const Rules& r : kRules) {
    for (const KeyStart& start : kStarts) {
      SCOPED_TRACE("format '" + start.format + "' after " + std::to_string(start.keys.size()) +
                   " keys, " + (r.rules == &CodePage437Characters() ? "code page 437" : "Unicode"));
      for (const std::string& key : kKeys) {
        // Byte 0xFF shows as a blank, which the KeyString typed under the
        // Unicode rules; its key is the no-break space it types, as the key
        // cycle has always handed it over.
        if (r.rules == &UnicodeCharacters() && key == "\xFF") continue;
        int old_bells = 0;
        int new_bells = 0;
        FieldEditor old_way = OpenAt(start, r.rules, r.options, old_bells);
        FieldEditor new_way = OpenAt(start, r.rules, r.options, new_bells);
        TakeAsKeyString(old_way, key);
        new_way.HandleKey(KeyOf(key));
        SCOPED_TRACE("KeyString of " + std::to_string(key.size()) + " bytes ending in " +
                     std::to_string(static_cast<unsigned char>(key.back())));
        ASSERT_EQ(new_way.field_text(), old_way.field_text());
        ASSERT_EQ(new_way.cursor_pos(), old_way.cursor_pos());
        ASSERT_EQ(new_way.insert_mode(), old_way.insert_mode());
        ASSERT_EQ(new_bells, old_bells);
      }
    }
  }
}

TEST(FieldEditor, ACharacterTheCodePageLacksIsNotTakenThere) {
  int bells = 0;
  FieldEditor legacy = OpenAt({"###", "", {}, 0}, &CodePage437Characters(), {}, bells);
  EXPECT_FALSE(legacy.HandleKey(Key::Char(U'\u20AC')));
  EXPECT_EQ(CharactersToBytes(legacy.field_text()), "   ");
  EXPECT_TRUE(legacy.HandleKey(Key::Char(U'~')));
  EXPECT_EQ(CharactersToBytes(legacy.field_text()), "~  ");
  FieldEditor unicode = OpenAt({"###", "", {}, 0}, &UnicodeCharacters(), {}, bells);
  EXPECT_TRUE(unicode.HandleKey(Key::Char(U'\u20AC')));
  EXPECT_EQ(unicode.field_text(), U"\u20AC  ");
  EXPECT_EQ(bells, 0);
}

}  // namespace
}  // namespace fmtinput
