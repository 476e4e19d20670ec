#include "texts.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <initializer_list>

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
}

const char* Tr(const char* english) { return dgettext(kDomain, english); }

const char* LibraryTr(const char* english) { return dgettext(kLibraryDomain, english); }

}  // namespace fmtinput::cli
