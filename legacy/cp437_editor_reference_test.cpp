// The editor under the code page 437 rules against a plain reference: the
// same rules written the straightforward way on bytes and KeyStrings, every
// step a walk over the format and every re-pack a chain of whole-text
// transforms. The editor indexes its format and re-packs in place; this
// suite holds it to the reference key for key (field text, cursor, insert
// mode and bells) on random formats, values and keys, including fields as
// wide as the editor takes, and holds keys taken in runs to keys taken one
// at a time under both sets of rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "legacy/test_key_strings.h"

namespace fmtinput {
namespace {

using namespace test_keys;

class ReferenceEditor {
 public:
  ReferenceEditor(std::string format, std::string text, int case_mode)
      : format_(std::move(format)), text_(std::move(text)), restore_(text_), case_mode_(case_mode) {
    length_ = static_cast<int>(format_.size());
  }

  void Normalise() {
    if (!HasPlaceholder()) return;
    if (cursor_ < 1) cursor_ = 1;
    while (!Placeholder(cursor_)) {
      if (cursor_ >= length_) {
        cursor_ = length_;
        while (!Placeholder(cursor_)) --cursor_;
        return;
      }
      ++cursor_;
    }
  }

  void Key(const std::string& key) {
    if (!HasPlaceholder()) return;
    Normalise();
    if (key.size() == 1) {
      Character(key);
    } else if (key.size() == 2) {
      Extended(static_cast<unsigned char>(key[1]));
    }
  }

  const std::string& text() const { return text_; }
  int cursor() const { return cursor_; }
  int insert() const { return insert_; }
  int bells() const { return bells_; }

 private:
  bool HasPlaceholder() const { return format_.find_first_not_of(LiteralSet) != std::string::npos; }
  bool Placeholder(int position) const { return !IsLiteralPosition(format_, position); }
  char& Cell() { return text_[static_cast<size_t>(cursor_) - 1]; }
  void StepRight() {
    if (cursor_ <= length_ && cursor_ < kMaxFieldLength) ++cursor_;
  }

  void Character(const std::string& key) {
    if (key[0] == '\x1b') {
      text_ = restore_;
      cursor_ = 1;
      return;
    }
    const int code = AcceptKey(format_.substr(static_cast<size_t>(cursor_) - 1, 1), key);
    if (code >= 32 && code <= 126) {
      char typed = static_cast<char>(code);
      if (case_mode_ == 1 && typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 32);
      if (case_mode_ == 2 && typed >= 'A' && typed <= 'Z') typed = static_cast<char>(typed + 32);
      if (insert_ == 1 && !IsDecimalFormat(format_)) {
        Insert(typed);
      } else {
        Cell() = typed;
        StepRight();
      }
    } else if (code == 8 || code == 127) {
      if (cursor_ == 1) return;
      if (Placeholder(cursor_)) {
        Cell() = ' ';
        --cursor_;
      }
      while (cursor_ > 0 && !Placeholder(cursor_)) --cursor_;
      if (cursor_ == 0) cursor_ = 1;
    }
  }

  void Extended(unsigned char scan_code) {
    switch (scan_code) {
      case scan::kLeft:
        if (cursor_ <= 1) return;
        --cursor_;
        while (cursor_ > 0 && !Placeholder(cursor_)) --cursor_;
        if (cursor_ > 0) return;
        do {
          ++cursor_;
        } while (!Placeholder(cursor_));
        return;
      case scan::kRight: return StepRight();
      case scan::kHome: cursor_ = 1; return;
      case scan::kEnd: cursor_ = length_; return;
      case scan::kIns: insert_ = insert_ == 1 ? 0 : 1; return;
      case scan::kDel:
        Cell() = VacantMark;
        if (IsDecimalFormat(format_)) return;
        MarkSeparators();
        Repack();
        return;
      default: return;
    }
  }

  void Insert(char typed) {
    MarkSeparators();
    if (cursor_ < length_) {
      const size_t at = static_cast<size_t>(cursor_) - 1;
      std::string joined = TrimLeft(std::string_view(text_).substr(0, at));
      joined.push_back(typed);
      joined += TrimRight(std::string_view(text_).substr(at));
      joined.resize(std::min(joined.size(), static_cast<size_t>(length_)));
      text_ = std::move(joined);
      ++cursor_;
    } else {
      ++bells_;
    }
    Repack();
  }

  void MarkSeparators() {
    for (size_t i = 0; i < format_.size(); ++i) {
      if (IsSeparator(format_.substr(i, 1))) text_[i] = VacantMark;
    }
  }

  void Repack() { text_ = ApplyFormat(StripChar(text_, kVacant), format_); }

  std::string format_;
  std::string text_;
  const std::string restore_;
  int case_mode_;
  int length_ = 0;
  int cursor_ = 1;
  int insert_ = 0;
  int bells_ = 0;
};

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  char From(std::string_view set) {
    return set[static_cast<size_t>(Pick(0, static_cast<int>(set.size()) - 1))];
  }

 private:
  std::mt19937 engine_;
};

// Formats mixing every kind of position: digits, the other placeholder
// classes, free positions, separators, the space, and sometimes a '.'.
std::string RandomFormat(Random& random, int length) {
  static constexpr std::string_view kPlaceholders = "0123456789@*~X#_!\xFF";
  static constexpr std::string_view kSeparators = "()-/ :,ABz";
  std::string format;
  while (static_cast<int>(format.size()) < length) {
    const int run = random.Pick(1, 6);
    const bool literal = random.Pick(0, 2) == 0;
    for (int i = 0; i < run && static_cast<int>(format.size()) < length; ++i) {
      format.push_back(literal ? random.From(kSeparators) : random.From(kPlaceholders));
    }
  }
  if (random.Pick(0, 4) == 0 && !format.empty())
    format[static_cast<size_t>(random.Pick(0, length - 1))] = '.';
  return format;
}

std::string RandomValue(Random& random, int length) {
  static constexpr std::string_view kCharacters = "0123456789  abcYNyn.\xFF-";
  std::string value;
  for (int i = random.Pick(0, length); i > 0; --i) value.push_back(random.From(kCharacters));
  return value;
}

std::string RandomKey(Random& random) {
  static const std::string kExtended[] = {kLeft, kRight, kHome, kEnd, kIns, kDel, kUp};
  static constexpr std::string_view kTyped = "0123456789  aZyN.\x08\x7f-\x01";
  const int kind = random.Pick(0, 19);
  if (kind == 0) return kEsc;
  if (kind <= 7) return kExtended[random.Pick(0, 6)];
  return std::string(1, random.From(kTyped));
}

// Every cell outside the span the editor says it changed is as it was.
void ExpectChangesWithinSpan(const std::u32string& before, FieldEditor& editor) {
  const TextSpan span = editor.TakeChangedSpan();
  const std::u32string& after = editor.field_text();
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i >= span.begin && i < span.end) continue;
    ASSERT_EQ(before[i], after[i])
        << "index " << i << " changed outside [" << span.begin << ", " << span.end << ")";
  }
}

// Runs the keys on both; the reference is normalised after every key, as the
// editor keeps itself. Fails at the first key they disagree on. The editor
// opens on `text`, PrefillField's result unless given (a text whose
// separators need not be the format's).
void ExpectSameKeyForKey(const std::string& format, const std::string& value, int case_mode,
                         const std::vector<std::string>& keys,
                         const std::optional<std::string>& given_text = std::nullopt) {
  const std::string text = given_text ? *given_text : PrefillField(value, format);
  int bells = 0;
  FieldEditor editor =
      CodePage437Editor(format, text, CaseModeOf(case_mode), [&bells] { ++bells; });
  // The text as the editor opened it (padded or cut to the format's length).
  ReferenceEditor reference(std::string(FieldFormat(format)),
                            CharactersToBytes(editor.field_text()), case_mode);
  reference.Normalise();
  ASSERT_EQ(editor.TakeChangedSpan(), (TextSpan{0, editor.field_text().size()})) << "at the start";
  ASSERT_EQ(editor.cursor_pos(), reference.cursor()) << "at the start";
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::u32string before = editor.field_text();
    editor.HandleKey(KeyOf(keys[i]));
    reference.Key(keys[i]);
    reference.Normalise();
    ASSERT_EQ(CharactersToBytes(editor.field_text()), reference.text()) << "after key " << i;
    ASSERT_EQ(editor.cursor_pos(), reference.cursor()) << "after key " << i;
    ASSERT_EQ(editor.insert_mode() ? 1 : 0, reference.insert()) << "after key " << i;
    ASSERT_EQ(bells, reference.bells()) << "after key " << i;
    ExpectChangesWithinSpan(before, editor);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(FieldEditorReference, RandomFieldsAgreeKeyForKey) {
  Random random(20261222);
  for (int round = 0; round < 3000; ++round) {
    const std::string format = RandomFormat(random, random.Pick(0, 24));
    const std::string value = RandomValue(random, 30);
    const auto case_mode = static_cast<int>(random.Pick(0, 2));
    std::vector<std::string> keys;
    for (int i = random.Pick(1, 60); i > 0; --i) keys.push_back(RandomKey(random));
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " format \"" << format << "\" value \"" << value << "\"");
    ExpectSameKeyForKey(format, value, case_mode, keys);
    if (HasFatalFailure()) return;
  }
}

// An editor opened on a text that is not PrefillField's: separators that
// show other characters, vacated cells anywhere, blanks at the start. The
// first re-pack puts every separator right; until then nothing may take a
// shortcut that assumes it.
TEST(FieldEditorReference, TextsNotLaidIntoTheFormatAgreeKeyForKey) {
  Random random(20261224);
  for (int round = 0; round < 2000; ++round) {
    const std::string format = RandomFormat(random, random.Pick(1, 24));
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) text.push_back(random.From("12 ab\xFF-(x"));
    const auto case_mode = static_cast<int>(random.Pick(0, 2));
    std::vector<std::string> keys;
    for (int i = random.Pick(1, 40); i > 0; --i) keys.push_back(RandomKey(random));
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " format \"" << format << "\" text \"" << text << "\"");
    ExpectSameKeyForKey(format, "", case_mode, keys, text);
    if (HasFatalFailure()) return;
  }
}

// The widest fields, where the positions reach the end of 16 bits: long runs
// of literals before, after and between the placeholders, and keys that walk
// the cursor to both ends.
TEST(FieldEditorReference, WidestFieldsAgreeKeyForKey) {
  struct Case {
    const char* what;
    std::string format;
  };
  const std::string literals(kMaxFieldLength - 10, '-');
  const Case kCases[] = {
      {"placeholders at the start, literals to the end", "9999999999" + literals},
      {"literals, then placeholders at the very end", literals + "9999999999"},
      {"placeholders at both ends", "99999" + literals + "99999"},
      {"placeholders only, contiguous to the end", std::string(kMaxFieldLength, '9')},
      {"free positions only, contiguous to the end", std::string(kMaxFieldLength, 'X')},
      {"a repeated phone format",
       [] {
         std::string format;
         while (format.size() < static_cast<size_t>(kMaxFieldLength) + 20)
           format += "(999) 999-9999 ";
         return format;
       }()},
  };
  Random random(7);
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    std::vector<std::string> keys = {kEnd, "5",   kIns, "6",    "7", kHome, "1",
                                     kDel, kLeft, kEnd, kRight, "8", kIns};
    for (int i = 0; i < 150; ++i) keys.push_back(RandomKey(random));
    ExpectSameKeyForKey(test.format, "123456789012345", 0, keys);
    if (HasFatalFailure()) return;
  }
}

// Keys as a reader with several at hand gives them: runs of typed
// characters and of Del among every other key, in chunks of any length.
std::vector<Key> RandomKeysWithRuns(Random& random) {
  static constexpr char32_t kTyped[] = U"0123456789 aZy\u00e4\u00df.-";
  static constexpr KeyCode kNamed[] = {KeyCode::kLeft, KeyCode::kRight,    KeyCode::kHome,
                                       KeyCode::kEnd,  KeyCode::kIns,      KeyCode::kDel,
                                       KeyCode::kEsc,  KeyCode::kBackspace};
  const auto typed = [&] {
    return Key::Char(kTyped[random.Pick(0, static_cast<int>(std::size(kTyped)) - 2)]);
  };
  std::vector<Key> keys;
  for (int i = random.Pick(1, 12); i > 0; --i) {
    const int kind = random.Pick(0, 5);
    const int run = random.Pick(1, 40);
    for (int k = 0; k < run; ++k) {
      if (kind <= 1) keys.push_back(typed());
      if (kind == 2) keys.push_back(Key::Named(KeyCode::kDel));
      if (kind == 3 && k == 0) keys.push_back(Key::Named(kNamed[random.Pick(0, 7)]));
      if (kind == 4 && k == 0) keys.push_back(Key::Named(KeyCode::kIns));
      if (kind == 5 && k == 0) keys.push_back(Key::Named(KeyCode::kHome));
    }
  }
  return keys;
}

// HandleKeys against HandleKey one key at a time, on two editors opened
// alike: after every chunk the same text, cursor, mode, bells and keys
// taken, and every changed cell within the span reported.
void ExpectRunsAsSingleKeys(const std::u32string& format, const std::u32string& text,
                            CaseMode case_mode, const FieldCharacters* rules, Random& random) {
  int single_bells = 0;
  int run_bells = 0;
  FieldEditor single(
      format, text, case_mode, [&] { ++single_bells; }, {}, *rules);
  FieldEditor runs(
      format, text, case_mode, [&] { ++run_bells; }, {}, *rules);
  runs.TakeChangedSpan();
  const std::vector<Key> keys = RandomKeysWithRuns(random);
  for (size_t at = 0; at < keys.size();) {
    const size_t count =
        std::min<size_t>(static_cast<size_t>(random.Pick(1, 64)), keys.size() - at);
    size_t single_taken = 0;
    for (size_t k = at; k < at + count; ++k)
      single_taken += static_cast<size_t>(single.HandleKey(keys[k]));
    const std::u32string before = runs.field_text();
    ASSERT_EQ(runs.HandleKeys(std::span<const Key>(keys).subspan(at, count)), single_taken);
    at += count;
    ASSERT_EQ(runs.field_text(), single.field_text()) << "after key " << at;
    ASSERT_EQ(runs.cursor_pos(), single.cursor_pos()) << "after key " << at;
    ASSERT_EQ(runs.insert_mode(), single.insert_mode()) << "after key " << at;
    ASSERT_EQ(run_bells, single_bells) << "after key " << at;
    ExpectChangesWithinSpan(before, runs);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(FieldEditorReference, KeysInRunsAgreeWithKeysOneAtATime) {
  Random random(20261224);
  std::string phone;
  while (phone.size() < static_cast<size_t>(kMaxFieldLength)) phone += "(999) 999-9999 ";
  phone.resize(kMaxFieldLength);
  const std::string widest[] = {std::string(kMaxFieldLength, '9'), phone,
                                "99999999" + std::string(16000, '-') + phone.substr(16008)};
  for (int round = 0; round < 1500; ++round) {
    const bool wide = round % 100 < 3;
    const std::string format =
        wide ? widest[round % 100] : RandomFormat(random, random.Pick(1, 30));
    const std::string value =
        wide ? std::string(static_cast<size_t>(kMaxFieldLength), '7') : RandomValue(random, 30);
    const auto rules = round % 2 == 0 ? &CodePage437Characters() : &UnicodeCharacters();
    const auto case_mode = CaseModeOf(static_cast<int>(random.Pick(0, 2)));
    SCOPED_TRACE(testing::Message() << "round " << round << " format \"" << format.substr(0, 40)
                                    << "\" value \"" << value.substr(0, 40) << "\"");
    ExpectRunsAsSingleKeys(BytesToCharacters(format),
                           BytesToCharacters(PrefillField(value, format)), case_mode, rules,
                           random);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace fmtinput
