// The editing keys of one field: the state that one FormattedInput or
// EditField call keeps (format, field text, cursor, insert mode, restore copy,
// case mode) and the step that its key cycle runs on it for every key that
// does not end the editing: HandleKey.
//
// The field holds characters (code points). Which characters a position
// takes follows the field's character set (FieldCharacters): the Unicode
// rules of every door, unless a door passes a set of its own (the legacy
// adapter passes its own).
//
// The state draws nothing. Its one output of its own is the bell, rung through
// the callback it is given when a character is to be inserted at the last
// position of the field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/keys.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The widest field: positions and lengths are 16-bit, so a format longer
// than this is taken as its first kMaxFieldLength characters.
inline constexpr int kMaxFieldLength = 32767;

// format cut to kMaxFieldLength characters; shorter formats come back whole.
std::u32string_view FieldFormat(std::u32string_view format);

// How typed letters are stored.
enum class CaseMode : uint8_t {
  kAsTyped,
  kUpper,
  kLower,
};

// The Unicode rules' mark of a vacated cell: U+FFFF, a noncharacter, which
// no position takes (it is not printable), so that it never comes from a
// key, a paste or a checked value.
inline constexpr char32_t kVacantCharacter = U'\uFFFF';

// The character set of a field: the rules that say which code a key or a
// pasted character is in the field, which codes a position takes, what the
// case mode makes of them, how a vacated cell is marked and how the cells
// show. The editor has one model; a set is the part of it a door may give
// its own (the legacy adapter does, in legacy/). As a
// KeyFilter it takes the keys whose characters it has, so that a reader of
// the field's keys can drop the others. A set keeps no state: one object
// serves every field, and outlives them.
class FieldCharacters : public KeyFilter {
 public:
  // The code a typed or pasted character is in the field, or nullopt when
  // the set lacks it.
  virtual std::optional<char32_t> CodeOf(char32_t character) const = 0;
  // True when the code can be typed into a cell at all (a character that
  // does not fit one cell is refused with the bell at every position).
  virtual bool FitsACell(char32_t code) const = 0;
  // The code a position of class format_char takes `code` with; 0 when it
  // refuses it. FitsACell is asked before.
  virtual char32_t Accepted(char32_t format_char, char32_t code) const = 0;
  // True when an accepted code is a character to type (the others are the
  // control codes that act as keys, or do nothing).
  virtual bool IsTypedCode(char32_t code) const = 0;
  // The code stored for an accepted one under the case mode.
  virtual char32_t InCase(CaseMode case_mode, char32_t code) const = 0;
  // The mark of a vacated cell: a code no key, paste or default gives.
  virtual char32_t VacantMark() const = 0;
  // Turns cells of a field text into the characters they show on the
  // screen, one cell each, in place (a vacated cell shows blank).
  virtual void ShowCells(std::u32string& cells) const = 0;
  // The positions a code takes: 2 for a wide cluster, whose right half
  // (kWideRightHalf) fills the next position, else 1 (the default).
  virtual int CellsOf(char32_t /*code*/) const { return 1; }
  // The code of the cluster `before` continued by `code` (a combining mark,
  // a vowel sign, a joiner and what it joins), when `code` continues it;
  // nullopt, the default, when it begins a cluster of its own.
  virtual std::optional<char32_t> Joined(char32_t /*before*/, char32_t /*code*/) const {
    return std::nullopt;
  }
  // A pasted or given text as the codes the field stores, one per
  // position's worth (the default: each character as it is); `starts`, when
  // given, receives the index in `text` where each begins.
  virtual std::u32string Clustered(std::u32string_view text,
                                   std::vector<size_t>* starts = nullptr) const;

  // A key is taken unless it is a character typed without modifiers that
  // the set lacks.
  bool Takes(const Key& key) const override {
    return !key.IsCharacter() || key.mods != Modifiers::kNone || CodeOf(key.character);
  }
};

// The Unicode rules: a position holds a grapheme cluster (a base with its
// marks, one code: see ClusterCode in <fmtinput/unicode/unicode.h>), in
// NFC. A key that continues the cluster before the cursor joins it (e
// then U+0301 is U+00E9) instead of taking a position; a mark with no
// cluster to join is refused with the bell. A position class judges a
// cluster by its base: a free position takes every cluster that can be
// shown, '@' every letter with its marks (CJK ideographs are letters) and
// the space, the digit positions, '*' and '~' what they take of ASCII
// (AcceptCharacter). A wide cluster (two columns) fills two adjacent
// positions that both take it, the second holding kWideRightHalf; where
// only one is left it is refused with the bell. Case modes use the Unicode
// case mappings on the base (a mapping that is not one character to one,
// such as sharp s to upper case, keeps the character). Control and format
// characters are refused with the bell when typed and dropped from a paste.
// kVacantCharacter marks a vacated cell.
//
// A '*' position takes, besides Y and N, the letters the user's locale
// answers yes and no with (LocaleYesNo: J and N in German, O and N in
// French), and stores them as Y and N, so that the data does not depend on
// the locale. (FormattedInput's code page set takes Y and N alone.)
const FieldCharacters& UnicodeCharacters();

// 'Y' when `code` is one of the letters the current locale answers yes
// with (the letters of nl_langinfo(YESEXPR)'s first bracket, either case),
// 'N' for one of NOEXPR's, else 0. Y and N themselves are 'Y' and 'N' in
// every locale; digits and signs in those expressions are not letters and
// give 0. The locale is the program's (setlocale(LC_ALL, "") sets the
// user's; a program that sets none is in "C": Y and N alone).
char32_t LocaleYesNo(char32_t code);

// True when some position of format is a placeholder (not a literal).
bool HasPlaceholder(std::u32string_view format);

// The default value as the field opens on it: aligned to the decimal point
// in a decimal format (AlignToDecimalFormat), then cut to the format's
// width. format is already cut to the widest field (FieldFormat).
std::u32string PrepareValue(std::u32string value, std::u32string_view format);

// The field text of a freshly opened field: every literal position of format
// shows the format's character, every placeholder takes the next character of
// data in order (unchecked, whatever it is), or a space once data has run out.
// Data beyond the last placeholder is not shown. The result has the length of
// FieldFormat(format).
std::u32string PrefillField(std::u32string_view data, std::u32string_view format);

// What the field holds as a value: the characters of field_text at every
// position whose format character is not a separator, without the set's
// vacated-cell mark, trimmed of spaces at both ends. A '.' of the format is
// kept: it is data. Positions beyond either text are ignored.
std::u32string FieldResult(std::u32string_view field_text, std::u32string_view format,
                           const FieldCharacters& characters = UnicodeCharacters());

// Behaviours beyond the plain editing rules, each off by default: with all
// of them off a field behaves exactly as FormattedInput's.
struct FieldOptions {
  // A digit position ('0'-'9') takes only the digits up to its limit and the
  // space (the plain rule takes every key whose code is up to the digit's,
  // punctuation included). Backspace acts there as before.
  bool digits_only = false;
  // Backspace (8), and DEL (127) with it, act at every placeholder class, as
  // Backspace does at digit positions: the cell under the cursor is blanked
  // and the cursor goes to the placeholder on its left. (The plain rule lets
  // Backspace act only at digit and free positions, DEL only at free ones.)
  bool backspace_everywhere = false;
  // In a decimal format, typing '.' (at any placeholder) moves the cursor to
  // the first place after the format's point, and the integer part typed so
  // far (the integer places before the cursor, trimmed) is right-aligned in
  // the integer places, the others blanked. Without a place after the point
  // the cursor goes to the last placeholder. Other formats are unchanged.
  bool decimal_point_jumps = false;
  // End puts the cursor after the last character the field holds (on the
  // placeholder after the last one that is not blank; the last placeholder
  // when that is the field's last; the first when the field is empty),
  // where typing goes on with the text. (The plain rule: the field's last
  // position, whatever it holds.)
  bool end_after_text = false;
  // In insert mode, a character typed at the field's last position goes
  // into that cell, as in overtype mode, so that a field typed full in
  // insert mode (a phone number, digit by digit) takes its last character.
  // (The plain rule rings the bell and puts nothing in.)
  bool insert_fills_last = false;
  // Backspace removes the character before the cursor, as line editors do:
  // the cursor goes to the placeholder on its left, which insert mode then
  // closes up as Del does and overtype mode blanks. (The plain rule blanks
  // the position under the cursor and then moves left.)
  bool backspace_before_cursor = false;

  friend bool operator==(const FieldOptions&, const FieldOptions&) = default;
};

// A run of indices into a field text: [begin, end). Empty when begin >= end.
struct TextSpan {
  size_t begin = 0;
  size_t end = 0;

  bool Empty() const { return begin >= end; }
  // The smallest span holding both (an empty one adds nothing).
  void Add(TextSpan other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    begin = std::min(begin, other.begin);
    end = std::max(end, other.end);
  }

  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The state of one field being edited. It keeps its own rules: between keys
// the cursor always stands on a placeholder (when the format has one) and the
// field text always has the format's length.
class FieldEditor {
 public:
  // Opens the editor on a copy of field_text, which should be PrefillField's
  // result; a text of another length is padded with spaces or cut to the
  // format's length. The restore copy is taken from it; the cursor starts on
  // the first placeholder, in overtype mode. ring_bell may be empty (no
  // bell). `characters` must outlive the editor.
  FieldEditor(std::u32string_view format, std::u32string_view field_text, CaseMode case_mode,
              std::function<void()> ring_bell, FieldOptions options = {},
              const FieldCharacters& characters = UnicodeCharacters());

  // Applies one character key that did not end the editing: a typed
  // character, or one of the control codes Backspace 8, DEL 127, Esc 27 (Tab
  // 9 and Enter 13 do nothing here). Changes the field text, the cursor and
  // the insert mode; the cursor ends on a placeholder. Does nothing when the
  // format has no placeholder.
  void HandleCharacter(char32_t key);
  // Applies one key that did not end the editing. A character without
  // modifiers is typed as its code in the field's character set (false,
  // and nothing done, when the set lacks it). Backspace, Ctrl+Backspace, Esc, Tab and Enter, and
  // Ctrl+letter, act as their control codes do in HandleCharacter (Ctrl+H
  // is Backspace, Ctrl+[ Esc). Left, Right, Home, End, Ins and Del move,
  // switch the mode or delete; every other key does nothing. True when
  // the key was taken.
  bool HandleKey(const Key& key);
  // Applies the keys in order, exactly as HandleKey one at a time would
  // (the same text, cursor, mode, bells and changed span), but a run of
  // characters typed in insert mode, or of Del, moves the data behind the
  // cursor once for the whole run: a reader that has several keys at hand
  // (a paste typed as keys) spares a pass over a long field per key.
  // Returns how many of the keys were taken (HandleKey's true).
  size_t HandleKeys(std::span<const Key> keys);

  // Puts the cursor at position (1-based), then onto a placeholder as after a
  // key: it stays on one, moves right from a literal to the next placeholder,
  // and goes to the last placeholder from beyond the end or from a literal
  // with no placeholder to its right. Below 1 counts as 1.
  void MoveCursorTo(int position);

  // Replaces the field text with `text` (padded with spaces or cut to the
  // format's length) and puts the cursor at `position` as MoveCursorTo
  // does: the edit of a field kind with rules of its own (a number, a
  // choice), which works out the whole text itself. The mode and the
  // restore copy stay.
  void SetText(std::u32string_view text, int position);

  // Lays a pasted text (characters) into the field as a whole, from the
  // cursor (editor/paste.cpp has the rules): characters equal to the
  // format's literal at the position reached are skipped, data characters go
  // to the next placeholders that take them, separators that none takes are
  // skipped, anything else is dropped (what the field's rules refuse among
  // it); control characters never act as keys. The text holds the field's
  // codes (FieldCharacters::CodeOf of what was pasted).
  // Insert mode puts the run in before the cursor's cell and moves the rest
  // right; a decimal format of digits takes the paste as a number aligned on
  // its point. The cursor ends after the last character placed (unmoved when
  // none was). Rings the bell once, and returns true, when anything of the
  // text was dropped. Does nothing when the format has no placeholder.
  bool Paste(std::u32string_view text);
  // Paste, telling where the text was refused: nullopt when every character
  // of it found a place (or was skipped as a literal or separator), else the
  // index (0-based) of the first character dropped. In an amount's format a
  // number that cannot be shown is refused at its first digit that does
  // not fit or that its place refuses.
  std::optional<size_t> PasteAndFindDropped(std::u32string_view text);

  // The indices of field_text() that may have changed since the last call
  // (the first call: the whole text), and forgets them: whoever shows the
  // field or keeps a copy of its text updates only these. Cells outside the
  // span are as they were at the last call.
  TextSpan TakeChangedSpan();

  // True when the format has at least one placeholder position.
  bool HasPlaceholder() const { return has_placeholder_; }

  const std::u32string& format() const { return format_; }
  int field_length() const { return field_length_; }
  const std::u32string& field_text() const { return field_text_; }
  int cursor_pos() const { return cursor_pos_; }  // 1-based
  bool insert_mode() const { return insert_mode_; }
  const std::u32string& restore_copy() const { return restore_copy_; }
  CaseMode case_mode() const { return case_mode_; }
  const FieldOptions& options() const { return options_; }
  const FieldCharacters& characters() const { return *characters_; }
  // The mark of a vacated cell in field_text() (characters().VacantMark()).
  char32_t vacant_mark() const { return vacant_; }

 private:
  void NormaliseCursor();
  void IndexPlaceholders();
  bool IsPlaceholder(int position) const;
  int PlaceholderAtOrAfter(int position) const;
  int PlaceholderAtOrBefore(int position) const;
  void MoveToLastPlaceholder();
  int AfterLastHeld() const;
  void StepRight();
  void CharacterKey(char32_t key);
  void NamedKey(KeyCode code);
  void TypeCharacter(char32_t typed);
  bool JoinCluster(char32_t code);
  void TypeWide(char32_t typed);
  void BlankPairOf(size_t index);
  void RepairPairs();
  void Overtype(char32_t typed);
  void Insert(char32_t typed);
  void Backspace();
  void JumpPastDecimalPoint();
  void CursorLeft();
  void DeleteUnderCursor();
  void Repack(size_t insert_at, std::u32string_view typed, bool drop_last, bool unpaired = false);
  void RepackPairs(const char32_t* data, size_t count);
  bool ShiftInserting(size_t at, char32_t typed);
  size_t LastChangedByMoveRight(size_t from, size_t count) const;
  size_t LastChangedByMoveLeft(size_t from) const;
  size_t HeldEnd(size_t from) const;
  bool ShiftDeleting(size_t at);
  [[gnu::noinline]] void MoveDataRight(size_t from, size_t count);
  [[gnu::noinline]] void MoveDataLeft(size_t from, size_t count);
  std::optional<size_t> RunStart() const;
  size_t InsertRun(std::span<const Key> keys);
  size_t DeleteRun(std::span<const Key> keys);
  std::optional<char32_t> CharacterCodeOf(const Key& key) const;
  char32_t AcceptedAt(int position, char32_t code) const;
  size_t DataIndexOf(size_t index) const;
  void Put(size_t index, char32_t c);
  void TextReplaced(size_t from);
  void CountVacant();
  bool SeparatorsAsFormat() const;

  const std::u32string format_;
  const int field_length_;
  std::u32string field_text_;
  int cursor_pos_ = 1;        // 1-based; within a key it may stand one past the end
  bool insert_mode_ = false;  // overtype when false
  const std::u32string restore_copy_;
  const CaseMode case_mode_;
  FieldOptions options_;
  const FieldCharacters* characters_;
  char32_t vacant_;
  std::function<void()> ring_bell_;
  bool has_placeholder_ = false;
  bool is_decimal_ = false;  // the format has a '.': asked at every typed key and Del
  // Indexed once per field, so that no key walks the format: for every
  // position 0..field_length_+1 the nearest placeholder at or after it and at
  // or before it (0 for none), and for every index of the format whether it
  // holds data (is no separator), and those indices in a list.
  std::vector<int> next_placeholder_;
  std::vector<int> previous_placeholder_;
  std::vector<uint8_t> holds_data_;
  std::vector<int> data_positions_;  // the indices that hold data, in order
  std::u32string packed_;  // Repack's data characters, kept to spare an allocation per key
  std::u32string run_;     // InsertRun's typed characters, kept for the same reason
  // Kept in step with field_text_, so that an insert or Del can tell without
  // reading the whole text that moving the data behind the cursor by one
  // place is all a re-pack would do: the number of vacated cells in it, and
  // whether every separator position shows the format's character (it does
  // after any re-pack; only a text given at the start, or restored from it,
  // can differ).
  size_t vacant_count_ = 0;
  size_t wide_count_ = 0;  // right halves of wide clusters: none spares the pair checks
  // The cell the last key typed into, which a mark typed next joins; none
  // after any other key.
  std::optional<size_t> last_typed_;
  bool separators_as_format_ = true;
  bool restored_separators_as_format_ = true;
  TextSpan changed_;  // since TakeChangedSpan
};

}  // namespace fmtinput

#pragma GCC visibility pop
