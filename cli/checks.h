// The checks that a mask cannot make, as the command line gives them
// (FieldRules): a date that exists (--date), a number in a range (--range),
// a text of a given shape (--pattern), each the library's rule
// (fmtinput/form/rules.h), and a script's own verdict (--check,
// cli/check_command.h). Here they are read, tested for sense against the
// field's format, and turned into the form's rules, which run in that
// order when the user leaves the field and on submit; a field left empty
// never reaches them (the form judges it by --required alone).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "check_command.h"
#include "fmtinput/form/form.h"
#include "fmtinput/form/rules.h"
#include "request.h"

namespace CLI {
class App;
}

namespace fmtinput::cli {

// Registers --date, --range, --pattern, --message and --check on the app; each writes
// into the rules that `current` returns when it is given (the rules of every
// field before the first --field, of the last --field after one). Giving one
// twice for the same rules is an error of the command line. With `wanted`,
// only the options it says yes to ("--date", ...) are registered: a command
// line is parsed with the options it names.
void AddCheckOptions(CLI::App& app, std::function<FieldRules&()> current,
                     const std::function<bool(std::string_view)>& wanted = {});

// True when the rules hold any of these checks.
bool HasChecks(const FieldRules& rules);

// Sets the checks of `field` from those given for every field and those of
// the field itself: a field's own replaces the one given for all.
void CombineChecks(const FieldRules& all, const FieldRules& own, FieldRules& field);

// What is wrong with the field's checks ("--date DMY: ..."), or "" when they
// can all be made on its format.
std::string ChecksError(const FieldRequest& field);

// The library's rules of the field's --date, --range and --pattern, in
// that order, each failing with --message when one was given; the date's
// message of a secret field quotes nothing of its value. The checks must
// have passed ChecksError (a bad one throws RuleError here).
std::vector<FieldRule> MakeFieldRules(const FieldRequest& field);

// The field's --check as a form's check; an empty FieldCheck without one.
FieldCheck MakeCommandCheck(const FieldRequest& field,
                            std::chrono::milliseconds timeout = kCheckTimeout);

// All of them as one check: the rules, then the command; an empty
// FieldCheck when it has none. The messages of a secret field quote
// nothing of its value.
FieldCheck MakeFieldCheck(const FieldRequest& field,
                          std::chrono::milliseconds timeout = kCheckTimeout);

}  // namespace fmtinput::cli
