// The field session under the code page 437 rules: the screen shows the
// field's bytes as the code page draws them, and keys taken in runs end as
// keys taken one at a time.
#include <gtest/gtest.h>

#include <cstdint>

#include "editor/test_field_session.h"
#include "fmtinput/legacy/cp437.h"
#include "fmtinput/legacy/cp437_field.h"

namespace fmtinput {
namespace {

using field_session_checks::Case;

char32_t ShownInCodePage437(char32_t code) { return Cp437ToUnicode(static_cast<uint8_t>(code)); }

const Case kCodePage437Rules{.what = "code page 437 rules",
                             .format = U"(999) 999-9999",
                             .value = U"5550123456",
                             .column = 40,
                             .rules = &CodePage437Characters(),
                             .shown_as = ShownInCodePage437};

TEST(Cp437FieldSession, TheScreenShowsTheWholeFieldBeforeEveryKey) {
  field_session_checks::ExpectTheWholeFieldShownBeforeEveryKey(kCodePage437Rules);
}

TEST(Cp437FieldSession, KeysTakenInRunsEndAsKeysTakenOneAtATime) {
  field_session_checks::ExpectKeysInRunsToEndAsOneAtATime(kCodePage437Rules);
}

}  // namespace
}  // namespace fmtinput
