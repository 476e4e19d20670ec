#include "texts.h"

#include <libintl.h>

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fmtinput::cli {

namespace {
constexpr const char* kDomain = "formatted-input";
constexpr const char* kLibraryDomain = "fmtinput";
}  // namespace

void UseTheUsersLanguage() {
  std::setlocale(LC_MESSAGES, "");
  const char* folder = std::getenv("FORMATTED_INPUT_LOCALEDIR");
  if (folder == nullptr || *folder == '\0') folder = FI_LOCALEDIR;
  for (const char* domain : {kDomain, kLibraryDomain}) {
    bindtextdomain(domain, folder);
    // UTF-8 whatever LC_CTYPE says: the terminal is taken to be UTF-8.
    bind_textdomain_codeset(domain, "UTF-8");
  }
  // The C library's own texts (strerror's, quoted in the messages) in
  // UTF-8 as well, not cut down to the "C" character set's ASCII.
  bind_textdomain_codeset("libc", "UTF-8");
}

const char* Tr(const char* english) { return dgettext(kDomain, english); }

const char* LibraryTr(const char* english) { return dgettext(kLibraryDomain, english); }

std::string Fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string>> names) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    bool filled = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : names) {
        if (text.compare(at + 1, name.size(), name) == 0 && at + 1 + name.size() < text.size() &&
            text[at + 1 + name.size()] == '}') {
          out += value;
          at += name.size() + 2;
          filled = true;
          break;
        }
      }
    }
    if (!filled) out += text[at++];
  }
  return out;
}

}  // namespace fmtinput::cli
