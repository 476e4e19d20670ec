#include "fmtinput/form/line_mode.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"
#include "texts.h"

namespace fmtinput {

namespace {

// The terminal's modes while a secret line is read with the echo off, for
// the signal handler to put back: one secret line is read at a time.
struct termios g_echo_modes;
volatile sig_atomic_t g_echo_fd = -1;

constexpr int kEchoSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreEchoAndDie(int signal_number) {
  if (g_echo_fd >= 0) tcsetattr(g_echo_fd, TCSAFLUSH, &g_echo_modes);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// The echo off for as long as it lives, on a terminal (on anything else,
// nothing to do).
class EchoOff {
 public:
  explicit EchoOff(int fd) {
    if (tcgetattr(fd, &g_echo_modes) != 0) return;
    struct sigaction action {};
    action.sa_handler = RestoreEchoAndDie;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEchoSignals); ++i) {
      sigaction(kEchoSignals[i], &action, &saved_[i]);
    }
    g_echo_fd = fd;
    struct termios quiet = g_echo_modes;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    tcsetattr(fd, TCSAFLUSH, &quiet);
    fd_ = fd;
  }
  ~EchoOff() {
    if (fd_ < 0) return;
    tcsetattr(fd_, TCSAFLUSH, &g_echo_modes);
    g_echo_fd = -1;
    for (size_t i = 0; i < std::size(kEchoSignals); ++i) {
      sigaction(kEchoSignals[i], &saved_[i], nullptr);
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_ = -1;
  struct sigaction saved_[std::size(kEchoSignals)]{};
};

// The label as the start of a sentence: without the spaces and the colon
// it ends with.
std::string LabelStem(std::string_view label) {
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
  while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  return std::string(label);
}

// The text for `count` ("{count} digits"), the count put in.
std::string Counted(size_t count, const char* one, const char* many) {
  return Fill(TrPlural(one, many, count), {{"count", std::to_string(count)}});
}

// The field's text for a line typed into it, laid as a default value is:
// a choice's number picks that choice, and the case mode applies, as to
// characters typed.
std::string Lay(const Field& field, std::string line) {
  if (field.kind && !field.kind->choices.empty()) {
    const std::vector<std::string>& choices = field.kind->choices;
    if (!line.empty() && line.size() <= 4 &&
        line.find_first_not_of("0123456789") == std::string::npos) {
      const size_t number = std::stoul(line);
      if (number >= 1 && number <= choices.size()) line = choices[number - 1];
    }
  } else if (field.case_mode != CaseMode::kAsTyped) {
    if (const std::optional<std::u32string> characters = DecodeUtf8(line)) {
      std::u32string cased = *characters;
      for (char32_t& c : cased) c = field.case_mode == CaseMode::kUpper ? ToUpper(c) : ToLower(c);
      line = EncodeUtf8(cased);
    }
  }
  return DisplayText(field, line);
}

// What asking one field ends in: the text it holds, or nothing at the end
// of the input.
struct Asked {
  std::optional<std::string> text;
};

// Asks the field until a line passes it and `check` (the message of the
// rule it fails, nullopt when it passes) and returns the field's text.
Asked Ask(LineIo& io, std::string_view label, const Field& field, std::string_view value,
          const std::function<std::optional<std::string>(const std::string& text)>& check) {
  const std::string stem = LabelStem(label);
  const auto message = [&](const std::string& text) {
    return stem.empty() ? text : stem + ": " + text;
  };
  if (field.kind && !field.kind->choices.empty()) {
    const std::vector<std::string>& choices = field.kind->choices;
    for (size_t i = 0; i < choices.size(); ++i) {
      io.Write("  " + std::to_string(i + 1) + " " + choices[i] + "\n");
    }
  }
  const std::string question = LineQuestion(label, field, value);
  for (;;) {
    io.Write(question);
    std::optional<std::string> line = io.ReadLine(field.secret.has_value());
    if (!line) {
      io.Write("\n");
      return {};
    }
    if (line->empty()) line = std::string(value);
    std::string text;
    try {
      text = line->empty() && value.empty() ? DisplayText(field, "") : Lay(field, *line);
    } catch (const ValueRefused& refused) {
      io.Write(message(refused.reason) + "\n");
      continue;
    } catch (const std::invalid_argument& error) {  // no such choice, a character not shown
      io.Write(message(error.what()) + "\n");
      continue;
    }
    if (const std::optional<std::string> failed = check(text)) {
      io.Write(*failed + "\n");
      continue;
    }
    return {text};
  }
}

}  // namespace

TerminalLines::TerminalLines(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

void TerminalLines::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(out_fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::system_error(errno, std::generic_category(), "write");
    text.remove_prefix(static_cast<size_t>(written));
  }
}

std::optional<std::string> TerminalLines::ReadLine(bool secret) {
  std::optional<EchoOff> quiet;
  if (secret) quiet.emplace(in_fd_);
  std::string line;
  bool pending = false;
  for (;;) {
    char byte = 0;
    const ssize_t got = read(in_fd_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Ctrl+D after some characters hands them over without a newline; a
      // second Ctrl+D, or the end of a file, ends the input.
      if (!pending) return std::nullopt;
      break;
    }
    if (byte == '\n') break;
    line += byte;
    pending = true;
  }
  // The newline typed is not echoed with the rest.
  if (quiet) {
    quiet.reset();
    Write("\n");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string DescribeField(const Field& field) {
  if (field.kind) {
    if (!field.kind->choices.empty()) {
      return Counted(field.kind->choices.size(), "one of the {count} choice by its number",
                     "one of the {count} choices by its number");
    }
    return Tr("a number");
  }
  const std::optional<std::u32string> format = DecodeUtf8(field.format);
  if (!format) return Tr("text");
  size_t digits = 0, letters = 0, yes_no = 0, spaces = 0, others = 0;
  bool literals = false;
  for (const char32_t c : *format) {
    if (IsLiteralChar(c)) {
      literals = true;
    } else if (c >= U'0' && c <= U'9') {
      ++digits;
    } else if (c == U'@') {
      ++letters;
    } else if (c == U'*') {
      ++yes_no;
    } else if (c == U'~') {
      ++spaces;
    } else {
      ++others;
    }
  }
  const size_t all = digits + letters + yes_no + spaces + others;
  std::string words;
  if (all == digits) {
    words = Counted(digits, "{count} digit", "{count} digits");
  } else if (all == letters) {
    words = Counted(letters, "{count} letter", "{count} letters");
  } else if (all == yes_no && all == 1) {
    words = Tr("Y or N");
  } else {
    words = Counted(all, "up to {count} character", "up to {count} characters");
  }
  if (literals) words = Fill(Tr("{what} as {format}"), {{"what", words}, {"format", field.format}});
  return words;
}

std::string LineQuestion(std::string_view label, const Field& field, std::string_view value) {
  const std::string stem = LabelStem(label);
  std::string question = DescribeField(field);
  if (stem.empty()) {
    if (!question.empty() && question[0] >= 'a' && question[0] <= 'z') {
      question[0] = static_cast<char>(question[0] - 'a' + 'A');
    }
  } else {
    question = stem + ", " + question;
  }
  if (!value.empty()) {
    std::string shown;
    if (field.secret) {
      shown = Tr("the value given");
    } else {
      try {
        shown = FieldData(field, DisplayText(field, value));
      } catch (const std::exception&) {
        shown = std::string(value);
      }
    }
    if (!shown.empty()) question += " " + Fill(Tr("[Enter keeps {value}]"), {{"value", shown}});
  }
  return question + ": ";
}

FormResult RunFormLines(LineIo& io, const Form& form) {
  if (form.fields.empty()) throw std::invalid_argument("a form needs at least one field");
  std::set<std::string> names;
  for (const FormField& field : form.fields) {
    if (field.name.empty()) throw std::invalid_argument("a form field has no name");
    if (!names.insert(field.name).second) {
      throw std::invalid_argument("the field name '" + field.name + "' is used twice");
    }
    try {
      DisplayText(field.field, field.value);
    } catch (const ValueRefused& refused) {
      throw ValueRefused(refused.character, refused.position, "field '" + field.name + "' value");
    }
  }
  FormResult result;
  std::map<std::string, std::string> asked;
  for (size_t i = 0; i < form.fields.size(); ++i) {
    const FormField& field = form.fields[i];
    result.current = i;
    const std::string opening = DisplayText(field.field, field.value);
    if (field.when && !field.when(asked)) {
      result.skipped.push_back(field.name);
      continue;
    }
    const Asked answer = Ask(io, field.label, field.field, field.value,
                             [&](const std::string& text) { return CheckFormField(field, text); });
    const std::string text = answer.text.value_or(opening);
    const std::string data = FieldData(field.field, text);
    result.values[field.name] = data;
    result.texts[field.name] = text;
    asked[field.name] = data;
    if (data != FieldData(field.field, opening)) result.changed.push_back(field.name);
    if (!answer.text) {
      // The fields not reached keep their opening values, as a form
      // cancelled before the user got to them.
      for (size_t j = i + 1; j < form.fields.size(); ++j) {
        const FormField& rest = form.fields[j];
        const std::string shown = DisplayText(rest.field, rest.value);
        result.values[rest.name] = FieldData(rest.field, shown);
        result.texts[rest.name] = shown;
      }
      result.end = FormEnd::kCancelled;
      return result;
    }
  }
  result.end = FormEnd::kSubmitted;
  return result;
}

EditResult EditFieldLines(LineIo& io, const Field& field, std::string_view value,
                          std::string_view prompt) {
  const std::string opening = DisplayText(field, value);
  const Asked answer = Ask(io, prompt, field, value, [&](const std::string& text) {
    if (field.accepts && !field.accepts(text)) {
      return std::optional<std::string>("not taken");
    }
    return std::optional<std::string>();
  });
  EditResult result;
  result.text = answer.text.value_or(opening);
  result.data = FieldData(field, result.text);
  result.exit = answer.text ? ExitKey::kEnter : ExitKey::kNone;
  return result;
}

}  // namespace fmtinput
