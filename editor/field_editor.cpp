#include "fmtinput/editor/field_editor.h"

#include <langinfo.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// The control codes of the keys that act in HandleCharacter.
constexpr char32_t kBackspace = 8;
constexpr char32_t kTab = 9;
constexpr char32_t kEnter = 13;
constexpr char32_t kEsc = 27;
constexpr char32_t kDelChar = 127;  // Ctrl+Backspace

// Index into a text of a 1-based position that the caller has checked.
size_t Index(int position) { return static_cast<size_t>(position) - 1; }

// text padded with spaces or cut to length characters.
std::u32string FitToLength(std::u32string_view text, int length) {
  std::u32string fitted(text.substr(0, static_cast<size_t>(length)));
  fitted.resize(static_cast<size_t>(length), U' ');
  return fitted;
}

// The control codes that act as keys, never as typed characters.
bool IsKeyCode(char32_t key) {
  return key == kBackspace || key == kDelChar || key == kEsc || key == kTab || key == kEnter;
}

// The control code a key types, as a terminal sends it: the named keys that
// are control codes, and Ctrl with a letter or one of @[\\]^_ (Ctrl+@ is
// NUL, which no key types here). nullopt for every other key.
std::optional<char32_t> ControlCodeOf(const Key& key) {
  const bool plain = key.mods == Modifiers::kNone;
  switch (key.code) {
    case KeyCode::kEnter: return plain ? std::optional<char32_t>(kEnter) : std::nullopt;
    case KeyCode::kTab: return plain ? std::optional<char32_t>(kTab) : std::nullopt;
    case KeyCode::kEsc: return plain ? std::optional<char32_t>(kEsc) : std::nullopt;
    case KeyCode::kBackspace:
      if (plain) return kBackspace;
      if (key.mods == Modifiers::kCtrl) return kDelChar;
      return std::nullopt;
    case KeyCode::kCharacter: break;
    default: return std::nullopt;
  }
  if (key.mods != Modifiers::kCtrl) return std::nullopt;
  if (const std::optional<uint8_t> byte = ControlByteOf(key.character)) return *byte;
  return std::nullopt;
}

// The Unicode rules (UnicodeCharacters).
class Unicode final : public FieldCharacters {
 public:
  std::optional<char32_t> CodeOf(char32_t character) const override { return character; }
  bool FitsACell(char32_t code) const override { return ClusterWidth(code) > 0; }
  char32_t Accepted(char32_t format_char, char32_t code) const override {
    if (!IsClusterCode(code)) {
      const char32_t accepted = AcceptCharacter(format_char, code);
      if (accepted != 0 || format_char != U'*') return accepted;
      return LocaleYesNo(code);
    }
    const char32_t base = ClusterBase(code);
    return AcceptCharacter(format_char, base) == base ? code : 0;
  }
  bool IsTypedCode(char32_t code) const override {
    return code >= 32 && code != 127 && code != kWideRightHalf;
  }
  char32_t InCase(CaseMode case_mode, char32_t c) const override {
    if (case_mode == CaseMode::kAsTyped) return c;
    const auto in_case = [case_mode](char32_t base) {
      return case_mode == CaseMode::kUpper ? ToUpper(base) : ToLower(base);
    };
    if (!IsClusterCode(c)) return in_case(c);
    std::u32string cluster = ClusterCharacters(c);
    cluster.front() = in_case(cluster.front());
    return ClusterCode(ToNfc(cluster));
  }
  char32_t VacantMark() const override { return kVacantCharacter; }
  // The cells hold clusters, a wide one with its right half after it, as
  // the console's PrintCells takes them; a vacated cell shows blank.
  void ShowCells(std::u32string& cells) const override {
    std::replace(cells.begin(), cells.end(), kVacantCharacter, U' ');
  }
  int CellsOf(char32_t code) const override {
    if (code < 0x1100) return 1;  // nothing below the Hangul jamo is wide
    return ClusterWidth(code) == 2 ? 2 : 1;
  }
  std::optional<char32_t> Joined(char32_t before, char32_t code) const override {
    // No character below U+0300 continues a cluster that a field holds (the
    // prepended marks that would take one are format characters, refused).
    if (code < 0x300 || before == U' ' || before == kVacantCharacter) return std::nullopt;
    std::u32string cluster = ClusterCharacters(before);
    if (!ContinuesCluster(cluster, code)) return std::nullopt;
    cluster.push_back(code);
    return ClusterCode(ToNfc(cluster));
  }
  std::u32string Clustered(std::u32string_view text, std::vector<size_t>* starts) const override {
    return ClusterCodes(text, starts);
  }
  bool Takes(const Key& /*key*/) const override { return true; }
};

}  // namespace

std::u32string FieldCharacters::Clustered(std::u32string_view text,
                                          std::vector<size_t>* starts) const {
  if (starts != nullptr) {
    starts->resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) (*starts)[i] = i;
  }
  return std::u32string(text);
}

namespace {

// Whether `code` is a letter of the first bracket expression of a
// locale's yes or no expression ("^[+1jJyY]"), either case.
bool InAnswerLetters(const char* expression, char32_t code) {
  if (expression == nullptr) return false;
  const std::string_view text(expression);
  const size_t open = text.find('[');
  const size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
  if (close == std::string_view::npos) return false;
  const std::optional<std::u32string> letters = DecodeUtf8(text.substr(open + 1, close - open - 1));
  if (!letters) return false;
  const char32_t lower = ToLower(code);
  return std::any_of(letters->begin(), letters->end(), [&](char32_t letter) {
    const bool sign = letter < 0x80 &&
                      !((letter >= U'a' && letter <= U'z') || (letter >= U'A' && letter <= U'Z'));
    return !sign && ToLower(letter) == lower;
  });
}

}  // namespace

char32_t LocaleYesNo(char32_t code) {
  if (code == U'Y' || code == U'y') return U'Y';
  if (code == U'N' || code == U'n') return U'N';
  if (InAnswerLetters(nl_langinfo(YESEXPR), code)) return U'Y';
  if (InAnswerLetters(nl_langinfo(NOEXPR), code)) return U'N';
  return 0;
}

const FieldCharacters& UnicodeCharacters() {
  static const Unicode kUnicode;
  return kUnicode;
}

bool HasPlaceholder(std::u32string_view format) {
  return std::any_of(format.begin(), format.end(), [](char32_t c) { return !IsLiteralChar(c); });
}

std::u32string PrepareValue(std::u32string value, std::u32string_view format) {
  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  if (value.size() > format.size()) value.resize(format.size());
  return value;
}

std::u32string_view FieldFormat(std::u32string_view format) {
  return format.substr(0, static_cast<size_t>(kMaxFieldLength));
}

std::u32string PrefillField(std::u32string_view data, std::u32string_view format) {
  return LayIntoFormat(data, FieldFormat(format), IsLiteralChar);
}

std::u32string FieldResult(std::u32string_view field_text, std::u32string_view format,
                           const FieldCharacters& characters) {
  const char32_t vacant = characters.VacantMark();
  std::u32string result;
  const size_t length = std::min(field_text.size(), format.size());
  for (size_t i = 0; i < length; ++i) {
    if (IsSeparatorChar(format[i]) || field_text[i] == vacant || field_text[i] == kWideRightHalf)
      continue;
    result.push_back(field_text[i]);
  }
  return Trim(result);
}

FieldEditor::FieldEditor(std::u32string_view format, std::u32string_view field_text,
                         CaseMode case_mode, std::function<void()> ring_bell, FieldOptions options,
                         const FieldCharacters& characters)
    : format_(FieldFormat(format)),
      field_length_(static_cast<int>(format_.size())),
      field_text_(FitToLength(field_text, field_length_)),
      restore_copy_(field_text_),
      case_mode_(case_mode),
      options_(options),
      characters_(&characters),
      vacant_(characters.VacantMark()),
      ring_bell_(std::move(ring_bell)),
      has_placeholder_(fmtinput::HasPlaceholder(format_)),
      is_decimal_(IsDecimalFormat(format_)) {
  IndexPlaceholders();
  CountVacant();
  separators_as_format_ = SeparatorsAsFormat();
  restored_separators_as_format_ = separators_as_format_;
  changed_ = {0, field_text_.size()};
  NormaliseCursor();
}

void FieldEditor::MoveCursorTo(int position) {
  cursor_pos_ = position;
  NormaliseCursor();
}

void FieldEditor::IndexPlaceholders() {
  const size_t length = format_.size();
  next_placeholder_.assign(length + 2, 0);
  previous_placeholder_.assign(length + 2, 0);
  holds_data_.resize(length);
  data_positions_.clear();
  for (size_t i = 0; i < length; ++i) {
    holds_data_[i] = IsSeparatorChar(format_[i]) ? 0 : 1;
    if (holds_data_[i] != 0) data_positions_.push_back(static_cast<int>(i));
  }
  for (size_t position = 1; position <= length; ++position) {
    const bool here = !IsLiteralChar(format_[position - 1]);
    previous_placeholder_[position] =
        here ? static_cast<int>(position) : previous_placeholder_[position - 1];
  }
  previous_placeholder_[length + 1] = previous_placeholder_[length];
  for (size_t position = length; position >= 1; --position) {
    const bool here = !IsLiteralChar(format_[position - 1]);
    next_placeholder_[position] =
        here ? static_cast<int>(position) : next_placeholder_[position + 1];
  }
  next_placeholder_[0] = next_placeholder_[1];
}

bool FieldEditor::IsPlaceholder(int position) const {
  return !IsLiteralPosition(format_, position);
}

// Positions below 1 count as 0 and positions beyond the end as one past it,
// where the tables hold what every such position would give.
int FieldEditor::PlaceholderAtOrAfter(int position) const {
  return next_placeholder_[static_cast<size_t>(std::clamp<int>(position, 0, field_length_ + 1))];
}

int FieldEditor::PlaceholderAtOrBefore(int position) const {
  return previous_placeholder_[static_cast<size_t>(
      std::clamp<int>(position, 0, field_length_ + 1))];
}

void FieldEditor::NormaliseCursor() {
  if (!has_placeholder_) return;
  if (cursor_pos_ < 1) cursor_pos_ = 1;
  // Right to the next placeholder; with none on the right (or from beyond
  // the end) the cursor goes to the last placeholder instead.
  const int next = cursor_pos_ <= field_length_ ? PlaceholderAtOrAfter(cursor_pos_) : 0;
  if (next != 0) {
    cursor_pos_ = next;
  } else {
    MoveToLastPlaceholder();
  }
  // Never on the right half of a wide cluster: on the cluster.
  if (wide_count_ != 0 && cursor_pos_ > 1 && field_text_[Index(cursor_pos_)] == kWideRightHalf &&
      IsPlaceholder(cursor_pos_ - 1)) {
    --cursor_pos_;
  }
}

void FieldEditor::MoveToLastPlaceholder() { cursor_pos_ = PlaceholderAtOrBefore(field_length_); }

void FieldEditor::StepRight() {
  // One past the end is as far as the cursor needs to go: NormaliseCursor
  // treats every position beyond the end alike. At the widest field that
  // position does not fit in 16 bits; staying on the last position there
  // normalises to the same placeholder.
  if (cursor_pos_ <= field_length_ && cursor_pos_ < kMaxFieldLength) ++cursor_pos_;
  // Over a wide cluster in one step.
  if (wide_count_ != 0 && cursor_pos_ <= field_length_ &&
      field_text_[Index(cursor_pos_)] == kWideRightHalf)
    StepRight();
}

TextSpan FieldEditor::TakeChangedSpan() { return std::exchange(changed_, TextSpan{}); }

// Every change of a single cell goes through here, so that the count of
// vacated cells and the changed span stay true.
void FieldEditor::Put(size_t index, char32_t c) {
  char32_t& cell = field_text_[index];
  vacant_count_ += static_cast<size_t>(c == vacant_);
  vacant_count_ -= static_cast<size_t>(cell == vacant_);
  wide_count_ += static_cast<size_t>(c == kWideRightHalf);
  wide_count_ -= static_cast<size_t>(cell == kWideRightHalf);
  cell = c;
  changed_.Add({index, index + 1});
}

// After the text from index `from` on was rewritten in bulk.
void FieldEditor::TextReplaced(size_t from) {
  CountVacant();
  changed_.Add({from, field_text_.size()});
}

void FieldEditor::CountVacant() {
  vacant_count_ = static_cast<size_t>(std::count(field_text_.begin(), field_text_.end(), vacant_));
  wide_count_ =
      static_cast<size_t>(std::count(field_text_.begin(), field_text_.end(), kWideRightHalf));
}

bool FieldEditor::SeparatorsAsFormat() const {
  for (size_t i = 0; i < field_text_.size(); ++i) {
    if (holds_data_[i] == 0 && field_text_[i] != format_[i]) return false;
  }
  return true;
}

// The keys may leave the cursor on a literal or one past the end; the next
// key, and whoever draws the cursor, find it on a placeholder.
void FieldEditor::HandleCharacter(char32_t key) {
  if (!has_placeholder_) return;
  CharacterKey(key);
  NormaliseCursor();
}

// The code a plain character key hands HandleCharacter: the character's
// code in the field's set. nullopt for every other key, and for a character
// the set lacks.
std::optional<char32_t> FieldEditor::CharacterCodeOf(const Key& key) const {
  if (!key.IsCharacter() || key.mods != Modifiers::kNone) return std::nullopt;
  return characters_->CodeOf(key.character);
}

bool FieldEditor::HandleKey(const Key& key) {
  if (key.IsCharacter() && key.mods == Modifiers::kNone) {
    const std::optional<char32_t> code = CharacterCodeOf(key);
    if (code) HandleCharacter(*code);
    return code.has_value();
  }
  last_typed_.reset();
  if (const std::optional<char32_t> code = ControlCodeOf(key)) {
    HandleCharacter(*code);
    return true;
  }
  if (!has_placeholder_ || key.mods != Modifiers::kNone) return true;
  NamedKey(key.code);
  NormaliseCursor();
  return true;
}

// The position after the last placeholder that holds a character (not a
// blank, not a vacated cell); 1 when none does. Beyond the end, or on a
// literal, NormaliseCursor takes it to a placeholder.
int FieldEditor::AfterLastHeld() const {
  for (auto i = static_cast<size_t>(field_length_); i > 0; --i) {
    const char32_t c = field_text_[i - 1];
    if (IsPlaceholder(static_cast<int>(i)) && c != U' ' && c != vacant_)
      return static_cast<int>(std::min<size_t>(i + 1, static_cast<size_t>(field_length_)));
  }
  return 1;
}

void FieldEditor::SetText(std::u32string_view text, int position) {
  field_text_.assign(text.substr(0, static_cast<size_t>(field_length_)));
  field_text_.resize(static_cast<size_t>(field_length_), U' ');
  separators_as_format_ = SeparatorsAsFormat();
  TextReplaced(0);
  MoveCursorTo(position);
}

void FieldEditor::NamedKey(KeyCode code) {
  switch (code) {
    case KeyCode::kLeft: CursorLeft(); break;
    case KeyCode::kRight: StepRight(); break;
    case KeyCode::kHome: cursor_pos_ = 1; break;
    case KeyCode::kEnd:
      cursor_pos_ = options_.end_after_text ? AfterLastHeld() : field_length_;
      break;
    case KeyCode::kIns: insert_mode_ = !insert_mode_; break;
    case KeyCode::kDel: DeleteUnderCursor(); break;
    default: break;  // the exit keys when not allowed, and keys without a meaning here
  }
}

void FieldEditor::CharacterKey(char32_t code) {
  const std::optional<size_t> joinable = std::exchange(last_typed_, std::nullopt);
  if (!IsKeyCode(code)) {
    last_typed_ = joinable;
    if (JoinCluster(code)) return;
    last_typed_.reset();
  }
  if (!IsKeyCode(code) && !characters_->FitsACell(code)) {
    // Not a character that fits in one cell of the field: a wide one, a
    // combining mark, a control. Refused aloud, at every position.
    if (ring_bell_) ring_bell_();
    return;
  }
  if (code == kEsc) {
    // Esc works at every position, so it is taken before the position's class
    // is asked. The mode stays as it is.
    field_text_ = restore_copy_;
    separators_as_format_ = restored_separators_as_format_;
    TextReplaced(0);
    cursor_pos_ = 1;
    return;
  }
  if (code == '.' && options_.decimal_point_jumps && is_decimal_) {
    JumpPastDecimalPoint();
    return;
  }
  // What the key does depends on the code the position accepts it with, not
  // on the key itself: Backspace is refused at '@', '*' and '~' positions,
  // DEL everywhere but at free positions.
  const char32_t accepted = AcceptedAt(cursor_pos_, code);
  if (characters_->IsTypedCode(accepted)) {
    TypeCharacter(accepted);
  } else if (accepted == kBackspace || accepted == kDelChar) {
    Backspace();
  }
  // Every other code (refused keys, control and high characters) does
  // nothing, silently.
}

// A key that continues the cluster the last key typed (or, after any other
// key, the cluster before the cursor) joins it: the cell takes the joined
// cluster, the cursor stays. False, and nothing done, when it begins a
// cluster of its own or there is none to join.
bool FieldEditor::JoinCluster(char32_t code) {
  std::optional<size_t> at = last_typed_;
  if (!at) {
    if (cursor_pos_ <= 1) return false;
    size_t before = Index(cursor_pos_) - 1;
    if (field_text_[before] == kWideRightHalf && before > 0) --before;
    at = before;
  }
  const size_t index = *at;
  if (index >= field_text_.size() || !IsPlaceholder(static_cast<int>(index + 1))) return false;
  const char32_t before = field_text_[index];
  if (before == vacant_ || before == kWideRightHalf) return false;
  const std::optional<char32_t> joined = characters_->Joined(before, code);
  if (!joined) return false;
  const int cells = characters_->CellsOf(*joined);
  if (cells == characters_->CellsOf(before)) {
    Put(index, *joined);
  } else if (cells == 2) {
    // A spacing vowel sign makes its letter two columns wide: the cluster
    // takes the next position too, which must be a placeholder. In insert
    // mode what stood there moves right; else it is overwritten.
    const size_t right = index + 1;
    if (right >= field_text_.size() || !IsPlaceholder(static_cast<int>(right + 1))) return false;
    if (insert_mode_ && !is_decimal_) {
      Put(index, *joined);
      Repack(field_text_.size(), {}, false, true);
    } else {
      BlankPairOf(right);
      Put(index, *joined);
      Put(right, kWideRightHalf);
    }
    if (static_cast<size_t>(cursor_pos_) == right + 1) StepRight();
  } else {
    return false;
  }
  last_typed_ = index;
  return true;
}

// Blanks the other half of the wide cluster whose half is at `index`, when
// there is one: a cell about to be written never leaves half a pair.
void FieldEditor::BlankPairOf(size_t index) {
  if (wide_count_ == 0) return;
  // Only placeholders: a default given unchecked may hold a right half
  // beside a literal, which stays as the format has it.
  const auto placeholder = [this](size_t i) { return IsPlaceholder(static_cast<int>(i + 1)); };
  if (field_text_[index] == kWideRightHalf && index > 0 && placeholder(index - 1))
    Put(index - 1, U' ');
  if (index + 1 < field_text_.size() && field_text_[index + 1] == kWideRightHalf &&
      placeholder(index + 1)) {
    Put(index + 1, U' ');
  }
}

// After cells were laid by a paste: a right half without its cluster, or a
// wide cluster without its right half, becomes a blank.
void FieldEditor::RepairPairs() {
  for (size_t i = 0; i < field_text_.size(); ++i) {
    if (!IsPlaceholder(static_cast<int>(i + 1))) continue;
    const char32_t c = field_text_[i];
    if (c == kWideRightHalf) {
      if (i == 0 || characters_->CellsOf(field_text_[i - 1]) != 2) Put(i, U' ');
    } else if (characters_->CellsOf(c) == 2) {
      if (i + 1 >= field_text_.size() || field_text_[i + 1] != kWideRightHalf) Put(i, U' ');
    }
  }
}

// A wide cluster: it fills the cursor's position and the next, which must
// be a placeholder that takes it too; else the bell, and nothing changes.
void FieldEditor::TypeWide(char32_t typed) {
  const auto right = cursor_pos_ + 1;
  if (cursor_pos_ >= field_length_ || !IsPlaceholder(right) ||
      !characters_->IsTypedCode(AcceptedAt(right, typed))) {
    if (ring_bell_) ring_bell_();
    return;
  }
  const size_t at = Index(cursor_pos_);
  if (insert_mode_ && !is_decimal_) {
    const char32_t first = holds_data_.front() != 0 ? field_text_.front() : vacant_;
    const char32_t last = holds_data_.back() != 0 ? field_text_.back() : vacant_;
    const bool full = (cursor_pos_ == 1 || first != ' ') && last != ' ';
    Repack(at, std::u32string_view(&typed, 1), full);
  } else {
    BlankPairOf(at);
    BlankPairOf(at + 1);
    Put(at, typed);
    Put(at + 1, kWideRightHalf);
  }
  last_typed_ = at;
  ++cursor_pos_;
  StepRight();
}

void FieldEditor::TypeCharacter(char32_t typed) {
  typed = characters_->InCase(case_mode_, typed);
  if (characters_->CellsOf(typed) == 2) {
    TypeWide(typed);
    return;
  }
  last_typed_ = Index(cursor_pos_);
  // Insert mode in a decimal format overwrites, exactly as overtype mode
  // does and without a bell. Re-packing cannot be used there: ApplyFormat
  // takes the format's '.' for a data position, so the digits would slide
  // across the decimal point and change the number.
  if (insert_mode_ && !is_decimal_) {
    Insert(typed);
  } else {
    Overtype(typed);
  }
}

// The code the position accepts `code` with (0: refused).
char32_t FieldEditor::AcceptedAt(int position, char32_t code) const {
  const char32_t format_char = format_[Index(position)];
  char32_t accepted = characters_->Accepted(format_char, code);
  // A digit position accepts the punctuation below '0' too (33-47); the
  // option leaves it the digits and the space.
  if (options_.digits_only && format_char >= '0' && format_char <= '9' && accepted > ' ' &&
      accepted < '0') {
    accepted = 0;
  }
  if (options_.backspace_everywhere && (code == kBackspace || code == kDelChar)) accepted = code;
  return accepted;
}

void FieldEditor::Overtype(char32_t typed) {
  BlankPairOf(Index(cursor_pos_));
  Put(Index(cursor_pos_), typed);
  // No bound test: past the last placeholder, NormaliseCursor brings the
  // cursor back, so typing there overwrites the same cell again.
  StepRight();
}

void FieldEditor::Insert(char32_t typed) {
  if (cursor_pos_ < field_length_) {
    // The text is cut to the field's length with the separators counted as
    // cells (the marks they stand for until the re-pack): a field with no
    // blank at its start and none at its end loses its last cell, even
    // where blanks in between would close up afterwards.
    const char32_t first = holds_data_.front() != 0 ? field_text_.front() : vacant_;
    const char32_t last = holds_data_.back() != 0 ? field_text_.back() : vacant_;
    const bool full = (cursor_pos_ == 1 || first != ' ') && last != ' ';
    if (!ShiftInserting(Index(cursor_pos_), typed))
      Repack(Index(cursor_pos_), std::u32string_view(&typed, 1), full);
    ++cursor_pos_;
    return;
  }
  if (options_.insert_fills_last) {
    Overtype(typed);  // the last cell takes it: a field typed full in insert mode fills up
    return;
  }
  if (ring_bell_) ring_bell_();  // no room after the last position: nothing goes in
  // Re-packed even when nothing went in; a text with no vacated cell and no
  // blank to trim at its start would come out as it is.
  const char32_t leading = field_text_[static_cast<size_t>(data_positions_.front())];
  if (vacant_count_ != 0 || !separators_as_format_ || leading == U' ') {
    Repack(field_text_.size(), {}, false);
  }
}

void FieldEditor::Backspace() {
  if (cursor_pos_ == 1) return;
  if (options_.backspace_before_cursor) {
    int before = PlaceholderAtOrBefore(cursor_pos_ - 1);
    // The right half of a wide cluster: the cluster is removed from its start.
    if (before > 1 && field_text_[Index(before)] == kWideRightHalf) --before;
    if (before == 0) return;  // nothing on the left
    cursor_pos_ = before;
    if (insert_mode_ && !is_decimal_) {
      DeleteUnderCursor();
    } else {
      BlankPairOf(Index(cursor_pos_));
      Put(Index(cursor_pos_), U' ');
    }
    return;
  }
  if (IsPlaceholder(cursor_pos_)) {
    BlankPairOf(Index(cursor_pos_));
    Put(Index(cursor_pos_), U' ');
    --cursor_pos_;
  }
  cursor_pos_ = PlaceholderAtOrBefore(cursor_pos_);
  if (cursor_pos_ == 0) cursor_pos_ = 1;  // nothing on the left: NormaliseCursor goes right
}

void FieldEditor::JumpPastDecimalPoint() {
  const size_t point = format_.find(U'.');
  // The integer places: the placeholders before the point. What stands in
  // those left of the cursor is what has been typed of the integer part.
  std::vector<size_t> places;
  std::u32string typed;
  for (size_t i = 0; i < point; ++i) {
    if (!IsPlaceholder(static_cast<int>(i + 1))) continue;
    places.push_back(i);
    if (i < Index(cursor_pos_)) typed.push_back(field_text_[i]);
  }
  typed = Trim(StripChar(typed, vacant_));
  // Laid out again right-aligned, unless a wide cluster is in the field:
  // its two halves must stay side by side, which the integer places need
  // not be, so then only the cursor moves.
  if (wide_count_ == 0) {
    const size_t blanks = places.size() - typed.size();
    for (size_t k = 0; k < places.size(); ++k) {
      Put(places[k], k < blanks ? U' ' : typed[k - blanks]);
    }
  }
  // The position after the point, 1-based; with none inside the field (the
  // point last) the cursor goes to the last placeholder.
  if (point + 2 > static_cast<size_t>(field_length_)) {
    MoveToLastPlaceholder();
  } else {
    cursor_pos_ = static_cast<int>(point + 2);
  }
}

void FieldEditor::CursorLeft() {
  if (cursor_pos_ <= 1) return;
  cursor_pos_ = PlaceholderAtOrBefore(static_cast<int>(cursor_pos_ - 1));
  if (cursor_pos_ > 0) return;
  // No placeholder on the left: back to the first one, which is at or before
  // the position the cursor came from.
  cursor_pos_ = PlaceholderAtOrAfter(1);
}

void FieldEditor::DeleteUnderCursor() {
  const size_t at = Index(cursor_pos_);
  // A wide cluster goes whole: both its positions are vacated.
  if (wide_count_ != 0 && at + 1 < field_text_.size() && field_text_[at + 1] == kWideRightHalf)
    Put(at + 1, vacant_);
  Put(at, vacant_);
  // In a decimal format nothing moves: re-packing would shift digits across
  // the decimal point. The mark stays in the cell and the result skips it.
  if (is_decimal_) return;
  if (!ShiftDeleting(at)) Repack(field_text_.size(), {}, false);
}

// The index into data_positions_ of text index `index` (which holds data).
size_t FieldEditor::DataIndexOf(size_t index) const {
  const auto at =
      std::lower_bound(data_positions_.begin(), data_positions_.end(), static_cast<int>(index));
  return static_cast<size_t>(at - data_positions_.begin());
}

// What Repack(at, typed, ...) comes to when the text holds no vacated cell,
// every separator shows the format's character and the data does not start
// with a blank once `typed` is in: the data from `at` on moves one data
// position right, the last one falling off, and `typed` takes `at`. Only
// the data behind the cursor is touched: one memmove where its positions
// are contiguous. False, and nothing done, when the text is not so.
bool FieldEditor::ShiftInserting(size_t at, char32_t typed) {
  if (vacant_count_ != 0 || wide_count_ != 0 || !separators_as_format_ || holds_data_[at] == 0)
    return false;
  const int* positions = data_positions_.data();
  const size_t from = DataIndexOf(at);
  const char32_t first = from > 0 ? field_text_[static_cast<size_t>(positions[0])] : typed;
  if (first == U' ') return false;  // the re-pack would trim the blank and move everything
  const size_t changed_to = LastChangedByMoveRight(from, 1);
  MoveDataRight(from, 1);
  field_text_[at] = typed;
  changed_.Add({at, static_cast<size_t>(positions[changed_to]) + 1});
  return true;
}

// The last data position that moving the data of `from` on `count`
// positions right can change: past the last one that holds more than a
// blank, moved on by `count`, blanks move onto blanks. A key typed at the
// end of the text changes a cell or two, not the rest of the field.
size_t FieldEditor::LastChangedByMoveRight(size_t from, size_t count) const {
  const size_t last = data_positions_.size() - 1;
  return std::min(HeldEnd(from) + count, last + 1) - 1;
}

// The last data position that moving the data of `from + count` on `count`
// positions left can change: the last one that held more than a blank (or
// `from`), since blanks move onto blanks. Del at the end of the text changes
// a cell, not the rest of the field.
size_t FieldEditor::LastChangedByMoveLeft(size_t from) const {
  return std::max(HeldEnd(from), from + 1) - 1;
}

// One past the last data position, at `from` or after it, that holds more
// than a blank; `from` when none does.
size_t FieldEditor::HeldEnd(size_t from) const {
  const int* positions = data_positions_.data();
  size_t held_end = data_positions_.size();
  while (held_end > from && field_text_[static_cast<size_t>(positions[held_end - 1])] == U' ')
    --held_end;
  return held_end;
}

// The data of data positions `from` on moves `count` data positions right,
// the last `count` falling off; the `count` positions from `from` keep what
// they held. One memmove where the positions are contiguous. A single key's
// shift and a run's go through this one loop (kept out of line), so that a
// profile of either makes both fast.
void FieldEditor::MoveDataRight(size_t from, size_t count) {
  const int* positions = data_positions_.data();
  const size_t last = data_positions_.size() - 1;
  char32_t* text = field_text_.data();
  if (static_cast<size_t>(positions[last] - positions[from]) == last - from) {
    char32_t* start = text + positions[from];
    std::memmove(start + count, start, (last - from + 1 - count) * sizeof(char32_t));
  } else {
    for (size_t k = last; k >= from + count; --k) text[positions[k]] = text[positions[k - count]];
  }
}

// The data of data positions `from + count` on moves `count` data
// positions left, over what `from` and the positions after it held, and
// the last `count` positions (all behind `from`, when fewer) become blanks.
void FieldEditor::MoveDataLeft(size_t from, size_t count) {
  const int* positions = data_positions_.data();
  const size_t last = data_positions_.size() - 1;
  char32_t* text = field_text_.data();
  const size_t moved = count < last - from + 1 ? last - from + 1 - count : 0;
  if (static_cast<size_t>(positions[last] - positions[from]) == last - from) {
    char32_t* start = text + positions[from];
    std::memmove(start, start + count, moved * sizeof(char32_t));
    std::fill(start + moved, text + positions[last] + 1, U' ');
  } else {
    for (size_t k = 0; k < moved; ++k)
      text[positions[from + k]] = text[positions[from + k + count]];
    for (size_t k = from + moved; k <= last; ++k) text[positions[k]] = U' ';
  }
}

// What Repack comes to after Del put the text's only vacated cell at `at`,
// when every separator shows the format's character and the data does not
// start with a blank without it: the data behind `at` moves one data
// position left and the last one becomes a blank. False, and nothing done,
// when the text is not so.
bool FieldEditor::ShiftDeleting(size_t at) {
  if (vacant_count_ != 1 || wide_count_ != 0 || !separators_as_format_ ||
      field_text_[at] != vacant_)
    return false;
  const int* positions = data_positions_.data();
  const size_t last = data_positions_.size() - 1;
  const size_t from = DataIndexOf(at);
  if (from > last || static_cast<size_t>(positions[from]) != at) return false;
  char32_t* text = field_text_.data();
  const size_t first_left = from > 0 ? 0 : 1;  // the data position that leads afterwards
  if (first_left <= last && text[positions[first_left]] == U' ') return false;
  const size_t changed_to = LastChangedByMoveLeft(from);
  MoveDataLeft(from, 1);
  vacant_count_ = 0;
  changed_.Add({at, static_cast<size_t>(positions[changed_to]) + 1});
  return true;
}

size_t FieldEditor::HandleKeys(std::span<const Key> keys) {
  size_t taken = 0;
  while (!keys.empty()) {
    size_t done = InsertRun(keys);
    if (done == 0) done = DeleteRun(keys);
    if (done != 0) {
      taken += done;
    } else {
      taken += static_cast<size_t>(HandleKey(keys.front()));
      done = 1;
    }
    keys = keys.subspan(done);
  }
  return taken;
}

// Where a run of inserts or Dels may start: the data index of the cursor's
// cell, when moving the data behind it is all that each key's re-pack would
// do (a field with placeholders and no decimal point, no vacated cell,
// separators as the format has them, the cursor on a data position, and no
// blank leading the data, which a re-pack would trim, moving everything);
// nullopt otherwise.
std::optional<size_t> FieldEditor::RunStart() const {
  if (!has_placeholder_ || is_decimal_ || vacant_count_ != 0 || wide_count_ != 0 ||
      !separators_as_format_) {
    return std::nullopt;
  }
  const size_t at = Index(cursor_pos_);
  if (holds_data_[at] == 0) return std::nullopt;
  const size_t from = DataIndexOf(at);
  if (from > 0 && field_text_[static_cast<size_t>(data_positions_[0])] == U' ') return std::nullopt;
  return from;
}

// The leading keys of `keys` that each type a character in insert mode
// where ShiftInserting is all that Insert does, and where each next one
// goes to the next data position, applied at once: the data behind the
// first one's cell moves as many data positions right as there are such
// keys, in one pass, and the last ones fall off. The same text, cursor and
// changed cells as the keys one at a time. Returns how many keys it
// applied: 0, and nothing done, when the first is not such a key.
size_t FieldEditor::InsertRun(std::span<const Key> keys) {
  if (keys.empty() || !keys.front().IsCharacter() || !insert_mode_) return 0;
  const std::optional<size_t> start = RunStart();
  if (!start) return 0;
  const size_t from = *start;
  const size_t at = Index(cursor_pos_);
  const int* positions = data_positions_.data();
  const size_t last = data_positions_.size() - 1;
  run_.clear();
  int cursor = cursor_pos_;
  for (const Key& key : keys) {
    const size_t index = from + run_.size();
    // Insert rings instead at the field's last position; a cursor that did
    // not reach the next data position (a literal holding data between, or
    // the last placeholder again) makes a step of another kind.
    if (cursor >= field_length_ || index > last ||
        static_cast<size_t>(positions[index]) != Index(cursor)) {
      break;
    }
    const std::optional<char32_t> code = CharacterCodeOf(key);
    if (!code || IsKeyCode(*code) || !characters_->FitsACell(*code)) break;
    const char32_t accepted = AcceptedAt(cursor, *code);
    if (!characters_->IsTypedCode(accepted)) break;
    const char32_t typed = characters_->InCase(case_mode_, accepted);
    if (characters_->CellsOf(typed) != 1) break;
    // A key that would join the cluster before it is no character of the run.
    const char32_t before = run_.empty() ? (at > 0 ? field_text_[at - 1] : U' ') : run_.back();
    if (characters_->Joined(before, typed)) break;
    if (index == 0 && typed == U' ') break;
    run_.push_back(typed);
    // Insert's step right, then NormaliseCursor's.
    const int next = PlaceholderAtOrAfter(static_cast<int>(cursor + 1));
    cursor = next != 0 ? next : PlaceholderAtOrBefore(field_length_);
  }
  const size_t count = run_.size();
  if (count == 0) return 0;
  const size_t changed_to = LastChangedByMoveRight(from, count);
  MoveDataRight(from, count);
  for (size_t k = 0; k < count; ++k)
    field_text_[static_cast<size_t>(positions[from + k])] = run_[k];
  cursor_pos_ = cursor;
  last_typed_ = static_cast<size_t>(positions[from + count - 1]);
  changed_.Add({at, static_cast<size_t>(positions[changed_to]) + 1});
  return count;
}

// The leading Del keys of `keys` where ShiftDeleting is all that each does,
// applied at once: the data behind the cursor moves as many data positions
// left as there are such keys, in one pass, blanks coming in at the end.
// The same text, cursor and changed cells as the keys one at a time.
// Returns how many keys it applied: 0, and nothing done, when the first is
// not such a key.
size_t FieldEditor::DeleteRun(std::span<const Key> keys) {
  if (keys.empty() || !keys.front().Is(KeyCode::kDel)) return 0;
  last_typed_.reset();
  const std::optional<size_t> start = RunStart();
  if (!start) return 0;
  const size_t from = *start;
  const size_t at = Index(cursor_pos_);
  const int* positions = data_positions_.data();
  const size_t last = data_positions_.size() - 1;
  const char32_t* text = field_text_.data();
  // The data position that leads after each Del must not be blank either:
  // with the cursor on the first one, that is the one behind it, the next
  // one of the old text at every Del (blanks once past the end).
  size_t count = 0;
  while (count < keys.size() && keys[count].Is(KeyCode::kDel)) {
    if (from == 0 && last >= 1) {
      const size_t leading = 1 + count;
      if (leading > last || text[positions[leading]] == U' ') break;
    }
    ++count;
  }
  if (count == 0) return 0;
  const size_t changed_to = LastChangedByMoveLeft(from);
  MoveDataLeft(from, count);
  changed_.Add({at, static_cast<size_t>(positions[changed_to]) + 1});
  return count;
}

// Lays the field's data into the format again: the characters of every
// position that holds data, except the vacated-cell mark, with `typed` put in before
// index insert_at (none when insert_at is the field's length) and the last
// index left out when drop_last is set, trimmed of spaces at both ends, fill
// the data positions in order, spaces after they run out; every separator
// position shows the format's character. One pass over the data positions
// gathers, the format is copied over the text, and one more pass lays the
// data back in. A wide cluster takes two adjacent placeholders
// (RepackPairs); `unpaired` says that the text holds one that has no right
// half yet, where the count of right halves cannot tell.
void FieldEditor::Repack(size_t insert_at, std::u32string_view typed, bool drop_last,
                         bool unpaired) {
  const size_t length = field_text_.size();
  const size_t end = drop_last ? length - 1 : length;
  const int* positions = data_positions_.data();
  const size_t data_count = data_positions_.size();
  packed_.resize(data_count + typed.size());
  char32_t* packed = packed_.data();
  const char32_t* text = field_text_.data();
  const size_t split = std::min(insert_at, end);
  // The right halves of wide clusters are left out with the vacated cells:
  // a wide cluster gets a new one wherever it is laid.
  const bool wide = unpaired || wide_count_ != 0 ||
                    std::any_of(typed.begin(), typed.end(),
                                [this](char32_t c) { return characters_->CellsOf(c) == 2; });
  size_t count = 0;
  size_t k = 0;
  for (; k < data_count && static_cast<size_t>(positions[k]) < split; ++k) {
    const char32_t c = text[positions[k]];
    packed[count] = c;
    count += static_cast<size_t>(c != vacant_ && c != kWideRightHalf);
  }
  if (insert_at < length) {
    for (const char32_t c : typed) packed[count++] = c;
  }
  for (; k < data_count && static_cast<size_t>(positions[k]) < end; ++k) {
    const char32_t c = text[positions[k]];
    packed[count] = c;
    count += static_cast<size_t>(c != vacant_ && c != kWideRightHalf);
  }

  size_t first = 0;
  while (first < count && packed[first] == ' ') ++first;
  while (count > first && packed[count - 1] == ' ') --count;
  std::copy(format_.begin(), format_.begin() + static_cast<std::ptrdiff_t>(length),
            field_text_.begin());
  char32_t* out = field_text_.data();
  const char32_t* data = packed + first;
  if (!wide) {
    // At most one character more than there are data positions: the one the
    // cut would have dropped is dropped here.
    const size_t shown = std::min(count - first, data_count);
    for (k = 0; k < shown; ++k) out[positions[k]] = data[k];
    for (; k < data_count; ++k) out[positions[k]] = U' ';
    wide_count_ = 0;
  } else {
    RepackPairs(data, count - first);
  }
  // No vacated cell is left, and the separators show the format again.
  vacant_count_ = 0;
  separators_as_format_ = true;
  changed_.Add({0, length});
}

// Lays `count` data characters into the data positions as Repack does, a
// wide cluster into two adjacent placeholders with its right half in the
// second: where the next position is no such one, the cluster's position
// stays blank and it goes on to the next. What finds no room is dropped.
void FieldEditor::RepackPairs(const char32_t* data, size_t count) {
  const int* positions = data_positions_.data();
  const size_t data_count = data_positions_.size();
  char32_t* out = field_text_.data();
  size_t k = 0;
  wide_count_ = 0;
  for (size_t d = 0; d < count && k < data_count;) {
    const char32_t c = data[d];
    if (characters_->CellsOf(c) != 2) {
      out[positions[k++]] = c;
      ++d;
      continue;
    }
    const auto at = static_cast<size_t>(positions[k]);
    const bool pair = k + 1 < data_count && static_cast<size_t>(positions[k + 1]) == at + 1 &&
                      IsPlaceholder(static_cast<int>(at + 1)) &&
                      IsPlaceholder(static_cast<int>(at + 2));
    if (!pair) {
      out[positions[k++]] = U' ';
      continue;
    }
    out[at] = c;
    out[at + 1] = kWideRightHalf;
    ++wide_count_;
    k += 2;
    ++d;
  }
  for (; k < data_count; ++k) out[positions[k]] = U' ';
}

}  // namespace fmtinput
