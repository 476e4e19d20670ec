/*
 * Turns the check options of a command line into callable checks on a field's data.
 * AddCheckOptions stores the raw option texts in a FieldRules, CombineChecks merges the shared
 * ones with a field's own, and ChecksError builds each once just to report the first that fails.
 * MakeFieldCheck then builds them again from the same texts, with MakeFieldRules and
 * MakeCommandCheck, into one function that stops at the first refusal. Validation has to come
 * first, since the builders catch nothing.
 */
#include "checks.h"
#include "texts.h"

#include <CLI/CLI.hpp>

#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/editor/field_editor.h"

namespace fmtinput::cli {

namespace {

// At most `bytes` of `text`, cut before a UTF-8 character that would not
// fit whole, with "..." when cut.
std::string Quoted(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] exists because the text is longer than `bytes`. Stepping back over continuation
  // bytes lands on the start of the character cut: "a\xC3\xA9" at 2 bytes goes from 2 to 1 and
  // gives "a...". The dots come on top of the limit.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

// The data of the field opened empty: "" for most formats, but the points
// of a format with a '.' ("." for 9999.99, ".  ." for 99.99.9999), which
// stay in the data. A field holding that is empty to the user.
std::string BlankData(const std::string& format) {
  const std::u32string characters = Utf8ToFieldCharacters(format, "format");
  return EncodeUtf8(FieldResult(PrefillField(U"", characters), characters));
}

}  // namespace

// ---------------------------------------------------------------------------
// The command line's side
// ---------------------------------------------------------------------------

void AddCheckOptions(CLI::App& app, std::function<FieldRules&()> current,
                     const std::function<bool(std::string_view)>& wanted) {
  const auto add = [&app, &current, &wanted](const char* name, const char* type, const char* help,
                                             std::optional<std::string> FieldRules::*member) {
    if (wanted && !wanted(name)) return;
    // trigger_on_parse runs the callback as each option is met, not after the whole line, so
    // current() still returns the rules of the --field last seen. The callback outlives this call
    // and therefore holds its own copy of `current`.
    app.add_option_function<std::string>(
           name,
           [current, name, member](const std::string& text) {
             std::optional<std::string>& slot = current().*member;
             if (slot) throw CLI::ValidationError(name, Tr("given twice for the same fields"));
             slot = text;
           },
           help)
        ->trigger_on_parse()
        ->type_name(type)
        ->option_text(type);
  };
  add("--date", "DMY|MDY|YMD",
      Tr("Refuse a value that is not a date that exists\n(a digit that can make none, as typed)"),
      &FieldRules::date);
  add("--range", "MIN..MAX",
      Tr("Refuse a value that is not a number in MIN..MAX\n(ends included, either may be left "
         "out)"),
      &FieldRules::range);
  add("--pattern", "REGEX",
      Tr("Refuse a value that the POSIX extended regular\nexpression does not match whole (on "
         "bytes)"),
      &FieldRules::pattern);
  add("--message", "TEXT",
      Tr("The message of --date, --range and --pattern\nwhen they refuse a value"),
      &FieldRules::message);
  add("--check", "COMMAND",
      Tr("Refuse a value for which sh -c COMMAND fails\n(the value on stdin and in "
         "FORMATTED_INPUT_VALUE;\nits first output line the message; 5 s at most)"),
      &FieldRules::command);
}

// A message alone refuses nothing, so it does not count as a check.
bool HasChecks(const FieldRules& rules) {
  return rules.date || rules.range || rules.pattern || rules.command;
}

void CombineChecks(const FieldRules& all, const FieldRules& own, FieldRules& field) {
  // A new check option has to be listed here too, or its text never reaches the field.
  for (auto member : {&FieldRules::date, &FieldRules::range, &FieldRules::pattern,
                      &FieldRules::message, &FieldRules::command}) {
    // Chosen option by option, by presence: with 0..9 for all and 1..2 of its own a field gets
    // 1..2, yet still takes the message given for all.
    field.*member = own.*member ? own.*member : all.*member;
  }
}

std::string ChecksError(const FieldRequest& field) {
  const FieldRules& rules = field.rules;
  // Builds the check and throws it away; only a RuleError becomes text, and other exceptions pass
  // through.
  const auto attempt = [](const std::string& option, const auto& make) -> std::string {
    try {
      make();
      return {};
    } catch (const RuleError& error) {
      return option + ": " + error.what();
    }
  };
  std::string error;
  // The date alone is tried against the format: DMY on 99/99 fails, having two digit groups where
  // three are needed.
  if (rules.date)
    error = attempt("--date " + *rules.date, [&] { LayOutDate(field.format, *rules.date); });
  if (error.empty() && rules.range)
    error = attempt("--range " + *rules.range, [&] { ParseRange(*rules.range); });
  if (error.empty() && rules.pattern)
    error = attempt("--pattern '" + Quoted(*rules.pattern, kQuotedPatternBytes) + "'",
                    [&] { Pattern{*rules.pattern}; });
  if (error.empty() && rules.message) {
    if (rules.message->empty()) return Tr("--message: the message is empty");
    // The width is not used; the call is made for the exception it throws on text it cannot take.
    try {
      Utf8TextColumns(*rules.message, "--message");
    } catch (const EncodingError& bad) {
      return bad.what();
    }
  }
  if (error.empty() && rules.command && rules.command->empty())
    error = Tr("--check: the command is empty");
  return error;
}

std::vector<FieldRule> MakeFieldRules(const FieldRequest& field) {
  const FieldRules& rules = field.rules;
  const std::string message = rules.message.value_or("");
  std::vector<FieldRule> made;
  // Pushed in the order they will run, which decides whose message the user sees when several
  // would refuse.
  if (rules.date) made.push_back(DateRule(field.format, *rules.date, message, !field.secret));
  // The range's messages and the pattern's quote only what was given.
  if (rules.range) made.push_back(RangeRule(*rules.range, message));
  if (rules.pattern) made.push_back(PatternRule(*rules.pattern, message));
  return made;
}

FieldCheck MakeCommandCheck(const FieldRequest& field, std::chrono::milliseconds timeout) {
  if (!field.rules.command) return {};
  // Captures copies, so the check does not depend on the request staying alive.
  return [command = *field.rules.command, name = field.name, timeout,
          quote_value = !field.secret](const std::string& data) {
    std::string error = RunCheckCommand(command, data, name, timeout, quote_value);
    return error.empty() ? CheckResult::Pass() : CheckResult::Fail(std::move(error));
  };
}

FieldCheck MakeFieldCheck(const FieldRequest& field, std::chrono::milliseconds timeout) {
  if (!HasChecks(field.rules)) return {};
  std::vector<FieldCheck> checks;
  for (const FieldRule& rule : MakeFieldRules(field)) checks.push_back(rule.check);
  // The command goes last, so no process is started for a value the rules already refuse: 0.5 with
  // --range 1..100 never reaches it.
  if (FieldCheck command = MakeCommandCheck(field, timeout)) checks.push_back(std::move(command));
  return [checks = std::move(checks), blank = BlankData(field.format)](const std::string& data) {
    // An untouched 9999.99 field holds ".", which would fail a range; it passes here before any
    // check runs.
    if (data == blank) return CheckResult::Pass();
    for (const FieldCheck& check : checks) {
      CheckResult result = check(data);
      if (!result.passed()) return result;
    }
    return CheckResult::Pass();
  };
}

}  // namespace fmtinput::cli
