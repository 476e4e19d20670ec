#include "fmtinput/legacy/formatted_input.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fmtinput/editor/field_editor.h"
#include "fmtinput/editor/field_session.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput {

namespace {

bool IsSet(int16_t flag) { return flag == 1; }

// The exit code FormattedInput reports for an exit key.
int16_t ExitCodeOf(ExitKey key) {
  switch (key) {
    case ExitKey::kNone: return 0;
    case ExitKey::kUp: return 1;
    case ExitKey::kPgUp: return 2;
    case ExitKey::kDown: return 3;
    case ExitKey::kPgDn: return 4;
    case ExitKey::kEnter: return 5;
    case ExitKey::kTab: return 6;
  }
  return 0;
}

// The code page 437 cells [begin, end) of the field text into the caller's
// variable. Through plain pointers, so that the compiler may narrow many
// cells at a time: a key in the widest field can change some 32,000 cells.
void NarrowCells(std::string& bytes, std::u32string_view characters, size_t begin, size_t end) {
  char* out = bytes.data();
  const char32_t* in = characters.data();
  for (size_t i = begin; i < end; ++i) out[i] = static_cast<char>(in[i] & 0xFFu);
}

// The whole field text into the caller's variable.
void AssignAllBytes(std::string& bytes, std::u32string_view characters) {
  bytes.resize(characters.size());
  NarrowCells(bytes, characters, 0, characters.size());
}

// The stretches of the field text that a key may change, in order: every
// cell but the separators, whose cells here always show the format's
// character (the editor opens on PrefillField's text, which lays the
// format's literal into every literal cell, and it only ever puts the
// format's character back into a separator). Gaps of fewer than kGap
// separators are taken along, so that a copy runs over long stretches and
// leaves out only the long runs of separators, which a key would otherwise
// read through to no purpose.
std::vector<TextSpan> ChangeableStretches(std::u32string_view format) {
  constexpr size_t kGap = 64;
  std::vector<TextSpan> stretches;
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsSeparatorChar(format[i])) continue;
    if (stretches.empty() || i - stretches.back().end >= kGap) stretches.push_back({i, i});
    stretches.back().end = i + 1;
  }
  return stretches;
}

// The cells in `changed` into the caller's variable, which holds the rest
// of the field text already: only those of them within `stretches` (a key
// changes a few cells of a field of any width, or the data behind the
// cursor).
void AssignBytes(std::string& bytes, std::u32string_view characters, TextSpan changed,
                 const std::vector<TextSpan>& stretches) {
  if (bytes.size() != characters.size()) {  // changed behind our back: made whole again
    AssignAllBytes(bytes, characters);
    return;
  }
  const size_t end = std::min(changed.end, characters.size());
  auto stretch = std::upper_bound(stretches.begin(), stretches.end(), changed.begin,
                                  [](size_t at, const TextSpan& s) { return at < s.end; });
  for (; stretch != stretches.end() && stretch->begin < end; ++stretch) {
    NarrowCells(bytes, characters, std::max(changed.begin, stretch->begin),
                std::min(end, stretch->end));
  }
}

}  // namespace

std::string FormattedInput(Console& console, std::string& value, std::string_view format,
                           int16_t& CaseMode, int16_t& ExitCode, int16_t& UpExit, int16_t& PgUpExit,
                           int16_t& DownExit, int16_t& PgDnExit, int16_t& EnterExit,
                           int16_t& TabExit) {
  const FieldPlace place{console.CursorRow(), console.CursorColumn()};
  format = FieldFormat(format);

  value = PrepareValue(value, format);
  if (!HasPlaceholder(format)) return std::string();

  FieldEditor editor = CodePage437Editor(format, PrefillField(value, format), CaseModeOf(CaseMode),
                                         [&console] { console.Beep(); });
  AssignAllBytes(value, editor.field_text());
  const std::vector<TextSpan> stretches = ChangeableStretches(editor.format());
  ExitCode = 0;
  console.SetColor(NamedColor::kBlack, NamedColor::kWhite);  // 0 on 7

  // The flags are read at every key, as the caller's variables.
  const auto exit_for = [&](const Key& pressed) {
    // As its KeyString: the legacy call has always looked at keys so.
    const ExitKey key = ExitKeyOf(KeyStringOf(pressed));
    const bool allowed =
        (key == ExitKey::kUp && IsSet(UpExit)) || (key == ExitKey::kPgUp && IsSet(PgUpExit)) ||
        (key == ExitKey::kDown && IsSet(DownExit)) || (key == ExitKey::kPgDn && IsSet(PgDnExit)) ||
        (key == ExitKey::kEnter && IsSet(EnterExit)) || (key == ExitKey::kTab && IsSet(TabExit));
    return allowed ? key : ExitKey::kNone;
  };
  FieldSessionOptions session;
  session.place = place;
  session.role_of = [&](const Key& key) {
    return exit_for(key) != ExitKey::kNone ? KeyRole::kEnd : KeyRole::kEdit;
  };
  // The exit keys are told by the key and the flags alone.
  session.keys_in_runs = true;
  // The keys of code page 437: a character it lacks is dropped.
  session.key_filter = &editor.characters();
  // value is the field text from here on, the caller's variable edited in
  // place: kept in step with every draw of the field (after every key, or
  // after a run of keys the console held), so that it holds what is drawn
  // to anyone who reads it while the call runs (a console's key hook) and
  // when the console's wait throws. Copying only on the way out is not the
  // same.
  session.after_change = [&](const TextSpan& changed) {
    AssignBytes(value, editor.field_text(), changed, stretches);
  };
  const std::optional<Key> end = FieldSession(console, editor, std::move(session)).Run();
  ExitCode = ExitCodeOf(exit_for(end.value()));  // without an idle timeout a session ends by a key

  std::string result = FieldResult(value, format);
  console.SetColor(NamedColor::kWhite, NamedColor::kBlack);  // 7 on 0
  return result;
}

}  // namespace fmtinput
