// The library's own texts in the user's language: the form's help line,
// the signs of a form that scrolls, the rules' messages, looked up in the
// gettext domain "fmtinput" (po/fmtinput/). A caller's own texts are never
// looked up. Without a catalogue for the language, the English text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace fmtinput {

// The gettext domain of the library's texts.
inline constexpr const char* kTextDomain = "fmtinput";

// `english` in the language of the program's LC_MESSAGES (a program that
// sets no locale gets it as it is). xgettext finds the texts by this name.
const char* Tr(const char* english);

// `one` or `many` for `count` in the language of LC_MESSAGES, as that
// language counts (its plural forms).
const char* TrPlural(const char* one, const char* many, unsigned long count);

// Marks a text for the catalogues where it is defined, to be looked up with
// Tr where it is used.
constexpr const char* N_(const char* english) { return english; }

// `text` with every "{name}" of `names` replaced by its value, in order:
// the translations put the values where their language wants them.
std::string Fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string>> names);

}  // namespace fmtinput
