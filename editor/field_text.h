// The field text as the field API shows it: masked for a secret field, and
// as UTF-8. Private to the editor layer.
#pragma once

#include <string>
#include <string_view>

#include "fmtinput/editor/field_editor.h"

namespace fmtinput::detail {

// A field of characters under the Unicode rules as UTF-8, a vacated cell
// as the blank it shows.
std::string FieldTextUtf8(std::u32string_view field_text);

// The field text as a secret field shows it: every data cell (a placeholder
// that holds something other than a space or a vacated cell) as `mask`,
// the literals and the blanks as they are.
std::u32string MaskedText(std::u32string_view field_text, std::u32string_view format,
                          char32_t mask);

}  // namespace fmtinput::detail
