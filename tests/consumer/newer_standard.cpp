// Built from the pkg-config file's flags with -std=c++23 given before them:
// those flags must leave the language to the user (C++20 or later), so this
// compiles as C++23 or fails here. It also uses the library, so that the
// headers and the libraries the flags name work at the newer standard.
#include <cstdio>
#include <string>

#include <fmtinput/editor/field.h>

// The consumer check defines FI_EXPECT_AFTER_CXX20 when it builds this with
// -std=c++23; without it (clang-tidy, which takes a neighbour's C++20 flags)
// the file is checked as the C++20 it then is.
#ifdef FI_EXPECT_AFTER_CXX20
static_assert(__cplusplus > 202002L, "compiled as C++20 or older: a -std in the flags won");
#endif

int main() {
  fmtinput::Field field;
  field.format = "(999) 999-9999";
  const std::string shown = fmtinput::DisplayText(field, "5551234567");
  if (shown != "(555) 123-4567") {
    std::fprintf(stderr, "newer_standard: shown \"%s\"\n", shown.c_str());
    return 1;
  }
  return 0;
}
