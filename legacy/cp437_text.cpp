#include "fmtinput/legacy/cp437_text.h"

#include <cstdint>
#include <optional>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

[[noreturn]] void ThrowEncoding(std::string_view what, std::string_view problem, size_t offset) {
  throw EncodingError(std::string(what) + ": " + std::string(problem) + " at byte " +
                      std::to_string(offset + 1));
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8, std::string_view what) {
  std::string out;
  out.reserve(utf8.size());
  Utf8Decoder decoder;
  size_t start = 0;
  for (size_t at = 0; at < utf8.size(); ++at) {
    if (!decoder.Pending()) start = at;
    const Utf8Decoder::Step step = decoder.Feed(static_cast<uint8_t>(utf8[at]));
    if (step == Utf8Decoder::Step::kNeedMore) continue;
    if (step != Utf8Decoder::Step::kChar) ThrowEncoding(what, "malformed UTF-8", start);
    const char32_t code = decoder.Char();
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    const std::optional<uint8_t> byte = code == 0xA0 ? std::nullopt : UnicodeToCp437(code);
    if (!byte) ThrowEncoding(what, CodePointName(code) + " is not in code page 437", start);
    out.push_back(static_cast<char>(*byte));
  }
  if (decoder.Pending()) ThrowEncoding(what, "malformed UTF-8", start);
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else if (byte == 0xFF) {
      AppendUtf8(out, U'\u00A0');
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

}  // namespace fmtinput
