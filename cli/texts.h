// The command's own texts in the user's language: looked up in the gettext
// domain "formatted-input" (po/formatted-input/), the library's in its own
// ("fmtinput"). Without a catalogue for the language, the English text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace fmtinput::cli {

// Sets the program's language from the environment (LC_MESSAGES only: the
// numbers and character classes it reads stay C's) and finds both domains'
// catalogues: under FORMATTED_INPUT_LOCALEDIR when set (an uninstalled
// build's), else where they are installed.
void UseTheUsersLanguage();

// `english` in the user's language. xgettext finds the texts by this name.
const char* Tr(const char* english);

// The library's text `english` (its form help line) in the user's language,
// as the library shows it.
const char* LibraryTr(const char* english);

// Marks a text for the catalogues where it is defined; Tr looks it up
// where it is used.
constexpr const char* N_(const char* english) { return english; }

// `text` with each "{name}" of `names` replaced by its value, in one pass
// over `text` (a value holding "{name}" stays as it is): a translation puts
// the values where its language wants them.
std::string Fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string>> names);

}  // namespace fmtinput::cli
