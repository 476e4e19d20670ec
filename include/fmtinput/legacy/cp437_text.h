// Whole texts between UTF-8 and code page 437, the legacy program's
// character set: for a program that keeps its texts as code page 437 bytes
// (what LegacyConsole::PrintText writes and FormattedInput edits) and
// trades them with UTF-8 text elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "fmtinput/legacy/cp437.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The code page 437 bytes of a UTF-8 text, character by character: ASCII as
// itself (control codes included), every other character through
// UnicodeToCp437. U+00A0 (no-break space, byte 255) is refused as well: the
// editor uses that byte to mark vacated cells, so it would vanish from a
// value. Throws EncodingError, naming `what` ("value", "format", ...), for
// malformed UTF-8 or the first character that has no byte.
std::string Utf8ToCp437(std::string_view utf8, std::string_view what = "text");

// The UTF-8 text of code page 437 bytes: ASCII as itself, the upper half as
// the glyphs shown (0xFF as U+00A0). Utf8ToCp437 of the result gives the
// bytes back, except for 0xFF.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace fmtinput

#pragma GCC visibility pop
