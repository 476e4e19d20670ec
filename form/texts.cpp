#include "texts.h"

#include <libintl.h>

#include <mutex>

namespace fmtinput {

namespace {

// Binds the domain once, before its first text is looked up.
void BindDomain() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    // A program that bound the domain itself (to an uninstalled build's
    // catalogues) keeps its folder.
    if (bindtextdomain(kTextDomain, nullptr) == nullptr ||
        std::string_view(bindtextdomain(kTextDomain, nullptr)) == "/usr/share/locale") {
      bindtextdomain(kTextDomain, FI_LOCALEDIR);
    }
    bind_textdomain_codeset(kTextDomain, "UTF-8");
  });
}

}  // namespace

const char* Tr(const char* english) {
  BindDomain();
  return dgettext(kTextDomain, english);
}

const char* TrPlural(const char* one, const char* many, unsigned long count) {
  BindDomain();
  return dngettext(kTextDomain, one, many, count);
}

std::string Fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string>> names) {
  for (const auto& [name, value] : names) {
    const std::string mark = "{" + std::string(name) + "}";
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace fmtinput
