// The character rules of a field, shared by the editor's keys and its
// paste: which code a position takes a character with, and what the case
// mode makes of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput::detail {

// The code the position of class format_char takes key with under the
// rules; 0 when it refuses it. Whether the key is one column wide is asked
// before.
inline char32_t AcceptedUnder(CharacterRules rules, char32_t format_char, char32_t key) {
  if (rules == CharacterRules::kUnicode) return AcceptCharacter(format_char, key);
  if (key > 0xFF || format_char > 0xFF) return 0;
  const auto f = static_cast<char>(format_char);
  const auto k = static_cast<char>(key);
  return static_cast<char32_t>(AcceptKey(std::string_view(&f, 1), std::string_view(&k, 1)));
}

// The character stored for an accepted one under the case mode.
inline char32_t CaseUnder(CharacterRules rules, CaseMode case_mode, char32_t c) {
  if (rules == CharacterRules::kUnicode) {
    if (case_mode == CaseMode::kUpper) return ToUpper(c);
    if (case_mode == CaseMode::kLower) return ToLower(c);
    return c;
  }
  if (case_mode == CaseMode::kUpper && c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (case_mode == CaseMode::kLower && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  return c;
}

// True when the rules let the character be typed into a cell at all: under
// the Unicode rules it must take one column.
inline bool FitsACell(CharacterRules rules, char32_t c) {
  return rules == CharacterRules::kCodePage437 || CharWidth(c) == 1;
}

// True when an accepted code is a character to type (the others are the
// control codes that act as keys, or do nothing): 32-126 under the code page
// 437 rules, every character but the controls under the Unicode rules.
inline bool IsTypedCode(CharacterRules rules, char32_t code) {
  if (rules == CharacterRules::kUnicode) return code >= 32 && code != 127;
  return code >= 32 && code <= 126;
}

}  // namespace fmtinput::detail
