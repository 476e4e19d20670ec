/*
 * Builds the editor's Field in layers: a number or choice base first, then the request's common
 * settings written over it.
 */
#include "request.h"

#include "fmtinput/form/field_kinds.h"

namespace fmtinput::cli {

Field ToField(const FieldRequest& request) {
  Field field;
  if (request.number) field = NumberField(*request.number);
  if (!request.choices.empty()) field = ChoiceField(request.choices);
  field.format = request.format;
  field.case_mode = request.case_mode;
  field.options = request.options;
  field.secret = request.secret;
  field.insert_mode = !request.overtype;
  field.width = request.width;
  // Set after options is copied whole, which would overwrite it.
  field.options.end_after_text = !request.overtype;
  return field;
}

}  // namespace fmtinput::cli
