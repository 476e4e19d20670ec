#include "cli/output.h"

#include <cstdio>

namespace fmtinput::cli {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";  // end the quote, a quoted ', quote again
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

bool IsShellName(std::string_view name) {
  if (name.empty() || IsAsciiDigit(name[0])) return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\b': json += "\\b"; break;
      case '\f': json += "\\f"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          json += escape;
        } else {
          json += c;  // bytes of UTF-8 sequences pass as they are
        }
    }
  }
  json += '"';
  return json;
}

std::string FormatOutcome(const Request& request, const Outcome& outcome) {
  if (outcome.end != Outcome::End::kSubmitted) return {};
  const std::vector<std::string>& values = request.formatted ? outcome.text : outcome.data;
  std::string out;
  for (size_t i = 0; i < request.fields.size() && i < values.size(); ++i) {
    const std::string& name = request.fields[i].name;
    switch (request.output) {
      case OutputMode::kLines: out += values[i] + "\n"; break;
      case OutputMode::kShell: out += name + "=" + ShellQuote(values[i]) + "\n"; break;
      case OutputMode::kJson:
        out += (i == 0 ? "{" : ",") + JsonString(name) + ":" + JsonString(values[i]);
        break;
    }
  }
  if (request.output == OutputMode::kJson) out += values.empty() ? "{}\n" : "}\n";
  return out;
}

}  // namespace fmtinput::cli
