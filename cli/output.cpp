#include "cli/output.h"

#include <cstdint>
#include <cstdio>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput::cli {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

void AppendByteEscape(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<uint8_t>(c)));
    out += escape;
  }
}

void AppendCharEscape(std::string& out, char32_t code) {
  char escape[16];
  if (code < 0x80) {
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(code));
  } else if (code <= 0xFFFF) {
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
  } else {
    std::snprintf(escape, sizeof escape, "\\U%08x", static_cast<unsigned>(code));
  }
  out += escape;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string shown;
  Utf8Decoder decoder;
  size_t start = 0;  // where the character being read began
  size_t i = 0;
  while (i < text.size()) {
    switch (decoder.Feed(static_cast<uint8_t>(text[i]))) {
      case Utf8Decoder::Step::kChar:
        ++i;
        if (IsPrintable(decoder.Char())) {
          shown.append(text.substr(start, i - start));
        } else {
          AppendCharEscape(shown, decoder.Char());
        }
        start = i;
        break;
      case Utf8Decoder::Step::kNeedMore: ++i; break;
      case Utf8Decoder::Step::kInvalid:
        ++i;
        AppendByteEscape(shown, text.substr(start, i - start));
        start = i;
        break;
      case Utf8Decoder::Step::kBroken:  // the byte at i starts afresh
        AppendByteEscape(shown, text.substr(start, i - start));
        start = i;
        break;
    }
  }
  AppendByteEscape(shown, text.substr(start));  // a character cut short at the end
  return shown;
}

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
