// How GoogleTest prints the library's values in a failure message: a Key by
// its name ("Ctrl+X"), a span of a field text as "[begin, end)", not as their
// bytes. Every test executable includes this
// first (fi_add_test), so that the public headers carry no test hook.
#pragma once

#include <ostream>

#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"

namespace fmtinput {

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(const Key& key, std::ostream* os) { *os << KeyName(key); }
inline void PrintTo(const TextSpan& span, std::ostream* os) {
  *os << "[" << span.begin << ", " << span.end << ")";
}

}  // namespace fmtinput
