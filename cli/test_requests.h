// Requests built by hand for the command's tests.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "request.h"

namespace fmtinput::cli::test {

// A field of a request with its name, label, format and, when given, its
// default value.
inline FieldRequest MakeField(std::string name, std::string label, std::string format,
                              std::optional<std::string> value = std::nullopt) {
  FieldRequest field;
  field.name = std::move(name);
  field.label = std::move(label);
  field.format = std::move(format);
  field.value_given = value.has_value();
  field.value = std::move(value).value_or("");
  return field;
}

}  // namespace fmtinput::cli::test
