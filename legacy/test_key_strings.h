// KeyStrings and fields shared by the legacy adapter's tests.
#pragma once

#include <string>

#include "fmtinput/console/console.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput::test_keys {

// Inline gives the test files that include this header one shared object per key, not a copy each.
inline const std::string kLeft = ExtendedKey(scan::kLeft);
inline const std::string kRight = ExtendedKey(scan::kRight);
inline const std::string kHome = ExtendedKey(scan::kHome);
inline const std::string kEnd = ExtendedKey(scan::kEnd);
inline const std::string kIns = ExtendedKey(scan::kIns);
inline const std::string kDel = ExtendedKey(scan::kDel);
inline const std::string kUp = ExtendedKey(scan::kUp);
inline const std::string kPgUp = ExtendedKey(scan::kPgUp);
inline const std::string kDown = ExtendedKey(scan::kDown);
inline const std::string kPgDn = ExtendedKey(scan::kPgDn);
// From here to kDelChar each key is a single plain byte, not built by ExtendedKey; Enter is CR,
// not LF.
inline const std::string kEnter = "\r";
inline const std::string kTab = "\t";
inline const std::string kEsc = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kDelChar = "\x7f";  // DEL, Ctrl+Backspace
// Parentheses matter: this is one VacantMark, while braces would select the initializer-list
// constructor and take the 1 as a character too.
inline const std::string kVacant(1, VacantMark);

inline const std::string kPhoneFormat = "(999) 999-9999";
// Lines up with kPhoneFormat over all 14 characters: a digit for each 9, the punctuation and space
// unchanged.
inline const std::string kPhoneField = "(555) 012-3456";

}  // namespace fmtinput::test_keys
