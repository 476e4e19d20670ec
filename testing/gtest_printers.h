// How GoogleTest prints the library's values in a failure message: a Key by
// its name ("Ctrl+X"), not as its bytes. Every test executable includes this
// first (fi_add_test), so that the public headers carry no test hook.
#pragma once

#include <ostream>

#include "fmtinput/console/keys.h"

namespace fmtinput {

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(const Key& key, std::ostream* os) { *os << KeyName(key); }

}  // namespace fmtinput
