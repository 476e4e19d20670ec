// The editing keys of one field: the state that one FormattedInput call keeps
// (format, field text, cursor, insert mode, restore copy, case mode) and the
// two steps that its key cycle runs on it, NormaliseCursor before every key
// and HandleEditingKey for every key that does not end the editing.
//
// The state draws nothing. Its one output of its own is the bell, rung through
// the callback it is given when a character is to be inserted at the last
// position of the field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fmtinput {

// The widest field: positions and lengths are 16-bit, so a format longer
// than this is taken as its first kMaxFieldLength characters.
inline constexpr int16_t kMaxFieldLength = INT16_MAX;

// format cut to kMaxFieldLength characters; shorter formats come back whole.
std::string_view FieldFormat(std::string_view format);

// The field text of a freshly opened field: every literal position of format
// shows the format's character, every placeholder takes the next character of
// data in order (unchecked, whatever it is), or a space once data has run out.
// Data beyond the last placeholder is not shown. The result has the length of
// FieldFormat(format).
std::string PrefillField(std::string_view data, std::string_view format);

// What the field holds as a value: the characters of field_text at every
// position whose format character is not a separator, without VacantMark,
// trimmed of spaces at both ends. A '.' of the format is kept: it is data.
// Positions beyond either text are ignored.
std::string FieldResult(std::string_view field_text, std::string_view format);

class FieldEditor {
 public:
  // Opens the editor on field_text, which it edits in place for as long as
  // the editor lives (the caller's variable is the field). field_text should
  // be PrefillField's result; a text of another length is padded with spaces
  // or cut to FieldLength. RestoreCopy is taken from it; CursorPos starts at
  // 1 and InsertMode at 0 (overtype). ring_bell may be empty (no bell).
  FieldEditor(std::string_view format, std::string& field_text, int16_t case_mode,
              std::function<void()> ring_bell);

  // Moves CursorPos onto a placeholder: it stays on one, moves right from a
  // literal to the next placeholder, and goes to the last placeholder from
  // beyond the end or from a literal with no placeholder to its right.
  // CursorPos below 1 counts as 1. Changes nothing when the format has no
  // placeholder at all.
  void NormaliseCursor();

  // Applies one key that did not end the editing: a one-character KeyString
  // (typed character, Backspace 8, DEL 127, Esc 27; other codes do nothing)
  // or a two-character one whose second byte is the scan code (Left, Right,
  // Home, End, Ins, Del; other scan codes do nothing). Changes the field
  // text, CursorPos and InsertMode; may leave CursorPos on a literal or one
  // past the end, for the next NormaliseCursor. Keys act at the position
  // NormaliseCursor picks, which in the key cycle is where the cursor already
  // stands. Does nothing when the format has no placeholder.
  void HandleEditingKey(const std::string& KeyString);

  // True when the format has at least one placeholder position.
  bool HasPlaceholder() const { return has_placeholder_; }

  // The state of one call. Format, FieldLength, RestoreCopy and CaseMode
  // are only read; FieldText, CursorPos and InsertMode change with the keys.
  const std::string Format;
  const int16_t FieldLength;
  std::string& FieldText;
  int16_t CursorPos = 1;   // 1-based; between keys it may stand one past the end
  int16_t InsertMode = 0;  // 1 insert, anything else overtype
  const std::string RestoreCopy;
  const int16_t CaseMode;  // 1 upper-case, 2 lower-case, other values as typed

 private:
  void IndexPlaceholders();
  bool IsPlaceholder(int16_t position) const;
  int16_t PlaceholderAtOrAfter(int16_t position) const;
  int16_t PlaceholderAtOrBefore(int16_t position) const;
  void MoveToLastPlaceholder();
  void StepRight();
  void HandleCharacterKey(unsigned char code, const std::string& KeyString);
  void HandleExtendedKey(unsigned char scan_code);
  void TypeCharacter(char typed);
  void Overtype(char typed);
  void Insert(char typed);
  void Backspace();
  void CursorLeft();
  void DeleteUnderCursor();
  void Repack(size_t insert_at, char typed, bool drop_last);
  char& CellAtCursor();

  std::function<void()> ring_bell_;
  bool has_placeholder_ = false;
  // Indexed once per field, so that no key walks the format: for every
  // position 0..FieldLength+1 the nearest placeholder at or after it and at
  // or before it (0 for none), and for every index of the format whether it
  // holds data (is no separator), and those indices in a list.
  std::vector<int16_t> next_placeholder_;
  std::vector<int16_t> previous_placeholder_;
  std::vector<uint8_t> holds_data_;
  std::vector<int16_t> data_positions_;  // the indices that hold data, in order
  std::string packed_;  // Repack's data characters, kept to spare an allocation per key
};

}  // namespace fmtinput
