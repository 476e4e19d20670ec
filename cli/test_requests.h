// Requests built by hand for the command's tests.
#pragma once

#include <string>
#include <utility>

#include "cli/request.h"

namespace fmtinput::cli::test {

// A field of a request with its name, label, format and default value.
inline FieldRequest MakeField(std::string name, std::string label, std::string format,
                              std::string value = "") {
  FieldRequest field;
  field.name = std::move(name);
  field.label = std::move(label);
  field.format = std::move(format);
  field.value = std::move(value);
  return field;
}

}  // namespace fmtinput::cli::test
