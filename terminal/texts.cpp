#include "texts.h"

#include <libintl.h>

#include <mutex>

namespace fmtinput::terminal_texts {

namespace {

constexpr const char* kTextDomain = "fmtinput";

// Binds the domain once, before its first text is looked up; a program
// that bound it itself (to an uninstalled build's catalogues) keeps its
// folder.
void BindDomain() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    const char* folder = bindtextdomain(kTextDomain, nullptr);
    if (folder == nullptr || std::string_view(folder) == "/usr/share/locale") {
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

std::string Fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string>> names) {
  for (const auto& [name, value] : names) {
    const std::string mark = "{" + std::string(name) + "}";
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace fmtinput::terminal_texts
