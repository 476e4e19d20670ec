// A field session draws only the cells a key changed. Whatever it skips, the
// screen must show the field exactly as drawing it whole would: here the
// screen is checked against the editor's text before every key, on fields
// that the screen clips, masked ones, keys that move the whole text, and
// with other writing over the field between keys.
#include <gtest/gtest.h>

#include <string>

#include "test_field_session.h"

namespace fmtinput {
namespace {

using field_session_checks::Case;

TEST(FieldSession, TheScreenShowsTheWholeFieldBeforeEveryKey) {
  const std::u32string phone = U"(999) 999-9999 ";
  std::u32string phones;
  while (phones.size() < 300) phones += phone;
  const Case kCases[] = {
      {"a field within the screen", U"(999) 999-9999", U"5550123456", 10},
      {"free positions past the right edge", std::u32string(120, U'_'), U"ab cd ef", 30},
      {"a field starting on the last column", U"______", U"abc", 80},
      {"a field whose start is off the screen", U"______", U"abc", 85},
      {"a long repeated format, clipped", phones, U"1234567890123456789012345", 5},
      {"a secret field", U"____-____", U"ab cd", 20, U'*'},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    field_session_checks::ExpectTheWholeFieldShownBeforeEveryKey(test);
    if (HasFatalFailure()) return;
  }
}

// Keys taken in runs end exactly as keys taken one at a time: the same
// screen, field, bells and ending key, the keys after that one left
// unread, the field moved for a new size where the new size came, and the
// copy kept over the changed spans equal to the field.
TEST(FieldSession, KeysTakenInRunsEndAsKeysTakenOneAtATime) {
  std::u32string phones;
  while (phones.size() < 2000) phones += U"(999) 999-9999 ";
  const Case kCases[] = {
      {"a long repeated format, clipped", phones, U"12345678901234567890123", 5},
      {"contiguous free positions", std::u32string(300, U'_'), U"ab cd ef gh", 10},
      {"a secret field", U"____-____", U"ab cd", 20, U'*'},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    field_session_checks::ExpectKeysInRunsToEndAsOneAtATime(test);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace fmtinput
