#include "fmtinput/unicode/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace fmtinput {

// Leads and their continuations, as the Unicode standard's table of
// well-formed byte sequences has them:
//   00-7F                 one byte
//   C2-DF 80-BF           two
//   E0 A0-BF 80-BF        three (E0 80-9F would be overlong)
//   E1-EC, EE-EF 80-BF x2
//   ED 80-9F 80-BF        (ED A0-BF would be a surrogate)
//   F0 90-BF 80-BF x2     four (F0 80-8F would be overlong)
//   F1-F3 80-BF x3
//   F4 80-8F 80-BF x2     (F4 90 and above would pass U+10FFFF)
// C0, C1 and F5-FF never appear.
Utf8Decoder::Step Utf8Decoder::Feed(uint8_t byte) {
  if (missing_ > 0) {
    if (byte < low_ || byte > high_) {
      missing_ = 0;
      return Step::kBroken;
    }
    char_ = (char_ << 6) | (byte & 0x3Fu);
    low_ = 0x80;
    high_ = 0xBF;
    return --missing_ == 0 ? Step::kChar : Step::kNeedMore;
  }
  if (byte < 0x80) {
    char_ = byte;
    return Step::kChar;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    char_ = byte & 0x1Fu;
    missing_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    char_ = byte & 0x0Fu;
    missing_ = 2;
    if (byte == 0xE0) low_ = 0xA0;
    if (byte == 0xED) high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    char_ = byte & 0x07u;
    missing_ = 3;
    if (byte == 0xF0) low_ = 0x90;
    if (byte == 0xF4) high_ = 0x8F;
  } else {
    return Step::kInvalid;
  }
  return Step::kNeedMore;
}

Utf8Piece Utf8Reader::NextMultiByte() {
  Utf8Decoder decoder;
  const size_t begin = at_;
  while (at_ < text_.size()) {
    switch (decoder.Feed(static_cast<uint8_t>(text_[at_]))) {
      case Utf8Decoder::Step::kNeedMore: ++at_; break;
      case Utf8Decoder::Step::kChar: ++at_; return {begin, at_ - begin, decoder.Char(), false};
      case Utf8Decoder::Step::kInvalid: ++at_; return {begin, 1, 0, true};
      // The byte at at_ is not part of the piece: it is read afresh next.
      case Utf8Decoder::Step::kBroken: return {begin, at_ - begin, 0, true};
    }
  }
  return {begin, at_ - begin, 0, true};  // cut short by the end
}

std::optional<size_t> FindInvalidUtf8(std::string_view utf8) {
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) return piece.begin;
  }
  return std::nullopt;
}

std::optional<std::u32string> DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) return std::nullopt;
    out.push_back(piece.character);
  }
  return out;
}

std::u32string DecodeUtf8Lossy(std::string_view utf8, bool& dropped) {
  std::u32string out;
  out.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) {
      dropped = true;
    } else {
      out.push_back(piece.character);
    }
  }
  return out;
}

namespace {
void AppendClusterUtf8(std::string& out, char32_t code);
}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF && (IsClusterCode(code) || code == kWideRightHalf)) {
    AppendClusterUtf8(out, code);
    return;
  }
  if (code > 0x10FFFF) code = 0xFFFD;
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
  const auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::string CodePointName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

int CharWidth(char32_t code) {
  // Printable ASCII, most of any screen, is one column wide: told without a
  // look-up in the library's tables, which a key would otherwise reach.
  if (code >= 0x20 && code < 0x7F) return 1;
  if (code > 0x10FFFF) return -1;
  const auto c = static_cast<utf8proc_int32_t>(code);
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_CC:  // controls
    case UTF8PROC_CATEGORY_CS:  // surrogates
    case UTF8PROC_CATEGORY_CN:  // unassigned, noncharacters
    case UTF8PROC_CATEGORY_CF:  // format: bidi controls, joiners, soft hyphen
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return -1;
    // A spacing mark (a Devanagari vowel sign after its letter, U+093E)
    // takes a column of its own, as wcwidth and the terminals that measure
    // by it have it; utf8proc gives it none.
    case UTF8PROC_CATEGORY_MC: return 1;
    default: return utf8proc_charwidth(c);
  }
}

bool IsPrintable(char32_t code) { return CharWidth(code) >= 0; }

bool IsLetter(char32_t code) {
  if (code > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return true;
    default: return false;
  }
}

char32_t ToUpper(char32_t code) {
  // utf8proc maps sharp s to capital sharp s (U+1E9E), which Unicode's own
  // case data do not: its upper case is "SS", two characters.
  if (code > 0x10FFFF || code == U'\u00DF') return code;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(code)));
}

char32_t ToLower(char32_t code) {
  if (code > 0x10FFFF) return code;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(code)));
}

EncodingError::EncodingError(std::string_view what, std::string_view problem, size_t offset)
    : std::invalid_argument(std::string(what) + ": " + std::string(problem) + " at byte " +
                            std::to_string(offset + 1)) {}

namespace {

// Calls `check` with every character of a UTF-8 text and the byte (0-based)
// where it begins; throws EncodingError naming `what` for malformed UTF-8.
template <class Check>
void ForEachCharacter(std::string_view utf8, std::string_view what, Check check) {
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) throw EncodingError(what, "malformed UTF-8", piece.begin);
    check(piece.character, piece.begin);
  }
}

// The columns of a character of a text, or EncodingError when it cannot be
// shown.
int ShownWidth(char32_t code, std::string_view what, size_t offset) {
  const int width = CharWidth(code);
  if (width < 0) throw EncodingError(what, CodePointName(code) + " cannot be shown", offset);
  return width;
}

}  // namespace

std::u32string Utf8ToFieldCharacters(std::string_view utf8, std::string_view what) {
  // Printable ASCII, the common case of formats and values, is one column a
  // character as it is: no decoding and no width to look up.
  const auto printable_ascii = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (std::all_of(utf8.begin(), utf8.end(), printable_ascii)) return {utf8.begin(), utf8.end()};
  std::u32string out;
  out.reserve(utf8.size());
  ForEachCharacter(utf8, what, [&](char32_t code, size_t offset) {
    if (ShownWidth(code, what, offset) != 1)
      throw EncodingError(what, CodePointName(code) + " is not one column wide", offset);
    out.push_back(code);
  });
  return out;
}

// --- Grapheme clusters ---

namespace {

constexpr char32_t kReplacement = U'\uFFFD';
// Clusters beyond this many distinct ones in a process come back as U+FFFD:
// the table is never emptied, so a stream of random marks must not grow it
// without end.
constexpr size_t kMaxClusters = size_t{1} << 20;

bool IsScalar(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// The columns of a cluster: its characters' widths added up (a joiner or
// other format character inside it adds nothing), at most 2; -1 when its
// first character cannot be shown or is a mark with nothing to go with.
int WidthOfCluster(std::u32string_view cluster) {
  const int first = CharWidth(cluster.front());
  if (first <= 0) return -1;
  int width = first;
  for (const char32_t c : cluster.substr(1)) width += std::max(CharWidth(c), 0);
  return std::min(width, 2);
}

// The clusters of the process, append-only: a code, once given, stands for
// its cluster until the process ends.
class ClusterTable {
 public:
  char32_t CodeOf(std::u32string_view cluster) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::u32string key(cluster);
    if (const auto found = codes_.find(key); found != codes_.end()) return found->second;
    if (clusters_.size() >= kMaxClusters) return kReplacement;
    const auto code = static_cast<char32_t>(kFirstClusterCode + clusters_.size());
    clusters_.push_back(key);
    widths_.push_back(static_cast<int8_t>(WidthOfCluster(key)));
    codes_.emplace(std::move(key), code);
    return code;
  }
  std::optional<std::u32string> ClusterOf(char32_t code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const size_t index = code - kFirstClusterCode;
    if (code < kFirstClusterCode || index >= clusters_.size()) return std::nullopt;
    return clusters_[index];
  }
  std::optional<int> WidthOf(char32_t code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const size_t index = code - kFirstClusterCode;
    if (code < kFirstClusterCode || index >= clusters_.size()) return std::nullopt;
    return widths_[index];
  }
  std::optional<char32_t> BaseOf(char32_t code) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const size_t index = code - kFirstClusterCode;
    if (code < kFirstClusterCode || index >= clusters_.size()) return std::nullopt;
    return clusters_[index].front();
  }

 private:
  std::mutex mutex_;
  std::vector<std::u32string> clusters_;
  std::vector<int8_t> widths_;  // ClusterWidth of each
  std::unordered_map<std::u32string, char32_t> codes_;
};

ClusterTable& Clusters() {
  static ClusterTable table;
  return table;
}

// Calls `each(begin, end)` for every cluster of `text`, as index ranges.
template <class Each>
void ForEachCluster(std::u32string_view text, Each each) {
  size_t begin = 0;
  utf8proc_int32_t state = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    const bool end = i == text.size();
    if (!end) {
      const auto before = static_cast<utf8proc_int32_t>(text[i - 1]);
      const auto after = static_cast<utf8proc_int32_t>(text[i]);
      // Controls stand alone, CR LF included: a pasted line end is two
      // keys, and a cluster never holds a control.
      const bool joined = IsScalar(text[i - 1]) && IsScalar(text[i]) && text[i - 1] >= 0x20 &&
                          text[i] >= 0x20 &&
                          !utf8proc_grapheme_break_stateful(before, after, &state);
      if (joined && i - begin < kMaxClusterCharacters) continue;
    }
    each(begin, i);
    begin = i;
    state = 0;
  }
}

void AppendClusterUtf8(std::string& out, char32_t code) {
  if (code == kWideRightHalf) return;
  for (const char32_t c : ClusterCharacters(code)) AppendUtf8(out, c);
}

}  // namespace

char32_t ClusterCode(std::u32string_view cluster) {
  if (cluster.size() == 1) return cluster.front();
  if (cluster.empty() || cluster.size() > kMaxClusterCharacters) return kReplacement;
  return Clusters().CodeOf(cluster);
}

std::u32string ClusterCharacters(char32_t code) {
  if (code == kWideRightHalf) return {};
  if (!IsClusterCode(code)) return std::u32string(1, code);
  return Clusters().ClusterOf(code).value_or(std::u32string(1, kReplacement));
}

char32_t ClusterBase(char32_t code) {
  if (!IsClusterCode(code)) return code;
  return Clusters().BaseOf(code).value_or(kReplacement);
}

int ClusterWidth(char32_t code) {
  if (!IsClusterCode(code)) {
    const int width = CharWidth(code);
    return width == 0 ? -1 : width;
  }
  return Clusters().WidthOf(code).value_or(-1);
}

bool ContinuesCluster(std::u32string_view cluster, char32_t next) {
  if (cluster.empty() || cluster.size() >= kMaxClusterCharacters || !IsScalar(next)) return false;
  utf8proc_int32_t state = 0;
  for (size_t i = 1; i < cluster.size(); ++i) {
    if (!IsScalar(cluster[i - 1]) || !IsScalar(cluster[i])) return false;
    utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cluster[i - 1]),
                                     static_cast<utf8proc_int32_t>(cluster[i]), &state);
  }
  if (!IsScalar(cluster.back())) return false;
  return !utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cluster.back()),
                                           static_cast<utf8proc_int32_t>(next), &state);
}

std::u32string ToNfc(std::u32string_view text) {
  // Below U+0300 every character is its own NFC and none composes with the
  // one before it: most texts need no look-up at all.
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x300; }) ||
      !std::all_of(text.begin(), text.end(), IsScalar)) {
    return std::u32string(text);
  }
  const std::string utf8 = EncodeUtf8(text);
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t size =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &mapped,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (size < 0) return std::u32string(text);
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
  std::optional<std::u32string> composed = DecodeUtf8(
      std::string_view(reinterpret_cast<const char*>(mapped), static_cast<size_t>(size)));
  return composed ? std::move(*composed) : std::u32string(text);
}

std::u32string ClusterCodes(std::u32string_view text, std::vector<size_t>* starts) {
  // Printable ASCII, the common text of labels, prompts and help lines: every
  // character a cluster of its own, its own code. No cluster breaks to find.
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x20 && c < 0x7F; })) {
    if (starts != nullptr) {
      starts->resize(text.size());
      std::iota(starts->begin(), starts->end(), size_t{0});
    }
    return std::u32string(text);
  }
  std::u32string out;
  out.reserve(text.size());
  if (starts != nullptr) starts->clear();
  ForEachCluster(text, [&](size_t begin, size_t end) {
    if (starts != nullptr) starts->push_back(begin);
    out.push_back(ClusterCode(ToNfc(text.substr(begin, end - begin))));
  });
  return out;
}

std::u32string Utf8ToFieldCells(std::string_view utf8, std::string_view what) {
  // Printable ASCII: a cell a character, as it is.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return {utf8.begin(), utf8.end()};
  }
  std::u32string characters;
  std::vector<size_t> offsets;  // the byte where each character begins
  characters.reserve(utf8.size());
  offsets.reserve(utf8.size());
  ForEachCharacter(utf8, what, [&](char32_t code, size_t offset) {
    characters.push_back(code);
    offsets.push_back(offset);
  });
  std::u32string cells;
  cells.reserve(characters.size());
  ForEachCluster(characters, [&](size_t begin, size_t end) {
    const std::u32string_view cluster(characters.data() + begin, end - begin);
    const char32_t code = ClusterCode(ToNfc(cluster));
    const int width = ClusterWidth(code);
    if (width < 0) {
      const int first = CharWidth(cluster.front());
      const std::string problem = first == 0 ? " has no character to go with" : " cannot be shown";
      throw EncodingError(what, CodePointName(cluster.front()) + problem, offsets[begin]);
    }
    cells.push_back(code);
    if (width == 2) cells.push_back(kWideRightHalf);
  });
  return cells;
}

int Utf8TextColumns(std::string_view utf8, std::string_view what) {
  // Printable ASCII: a column a character.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return static_cast<int>(utf8.size());
  }
  std::u32string characters;
  std::vector<size_t> offsets;
  ForEachCharacter(utf8, what, [&](char32_t code, size_t offset) {
    characters.push_back(code);
    offsets.push_back(offset);
  });
  int columns = 0;
  ForEachCluster(characters, [&](size_t begin, size_t end) {
    // A mark with nothing to go with is drawn on a dotted circle, one
    // column.
    if (ShownWidth(characters[begin], what, offsets[begin]) == 0) {
      ++columns;
      return;
    }
    columns += ClusterWidth(ClusterCode(ToNfc(characters.substr(begin, end - begin))));
  });
  return columns;
}

}  // namespace fmtinput
