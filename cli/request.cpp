/*
 * Copies only the editing settings into a Field; ToForm handles name, label, value and rules.
 */
#include "cli/request.h"

namespace fmtinput::cli {

Field ToField(const FieldRequest& request) {
  Field field;
  field.format = request.format;
  field.case_mode = request.case_mode;
  field.options = request.options;
  field.secret = request.secret;
  return field;
}

}  // namespace fmtinput::cli
