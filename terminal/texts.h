// The terminal's own texts (the notice of a terminal too small) in the
// user's language: looked up in the library's gettext domain "fmtinput"
// (po/fmtinput/), as the form's texts are. Without a catalogue for the
// language, or in a program that sets no locale, the English text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace fmtinput::terminal_texts {

// `english` in the language of the program's LC_MESSAGES. xgettext finds
// the texts by this name.
const char* Tr(const char* english);

// `text` with each "{name}" of `names` replaced by its value.
std::string Fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string>> names);

}  // namespace fmtinput::terminal_texts
