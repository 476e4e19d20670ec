// A field session: the key cycle of one field on a console. It draws the
// field, shows the cursor, reads a key (or a paste, or a new size), hands
// it to the editor, and goes round again until a key ends it. EditField
// (and so RunForm) and the legacy FormattedInput run their fields so; a
// program with an editor of its own runs one too.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Where a field is drawn: the row and column of its first cell (1-based).
struct FieldPlace {
  int row = 1;
  int column = 1;

  friend bool operator==(const FieldPlace&, const FieldPlace&) = default;
};

// What a session does with a key read.
enum class KeyRole : uint8_t {
  kEdit,    // handed to the editor
  kEnd,     // ends the session: Run returns it
  kIgnore,  // dropped: it neither ends the session nor reaches the editor
};

// The fewest columns a scrolling field's window takes: the cursor's and a
// mark at each edge. With fewer the field is cut off at the edge instead.
inline constexpr int kLeastFieldWindow = 3;

struct FieldSessionOptions {
  // Where the field is.
  FieldPlace place{};
  // A field whose positions do not fit between its place and the screen's
  // right edge, or into `width` columns when that is more than 0, shows a
  // window of itself that keeps the cursor in view, with a mark at an edge
  // where text is hidden ('‹' at the left, '›' at the right). false: it is
  // cut off at the right edge, as FormattedInput's field is.
  bool scrolls = false;
  int width = 0;
  // What each key is, asked at every key (so that what it looks at may
  // change meanwhile). Unset: the exit keys (ExitKeyOf) end the session,
  // every other key edits.
  std::function<KeyRole(const Key&)> role_of{};
  // role_of looks at nothing but the key (not the field, not the screen):
  // the keys the console has at hand in a run (Console::TakeKeyInRun) may
  // then be asked about before the keys ahead of them are applied, and go
  // to the editor together (FieldEditor::HandleKeys), the field drawn and
  // after_change run once for the run. A key among them that ends the
  // session waits for the next cycle, which takes it as if read then.
  bool keys_in_runs = false;
  // A paste comes whole (Console::ReadInput) and is laid into the field
  // whole (FieldEditor::Paste, as the field's codes), ringing once more only
  // when the console dropped part of it, or the field's character set lacks
  // some of it, and the paste itself did not ring. false: a paste comes as
  // its keys (Console::ReadKey).
  bool pastes_whole = false;
  // The keys the reader takes (Console::ReadKey's filter): the others are
  // dropped. nullptr: every key. For a session of keys alone, without an
  // idle_timeout.
  const KeyFilter* key_filter = nullptr;
  // Not 0: the field is drawn masked (every data cell as this character),
  // never its characters.
  char32_t mask = 0;
  // The longest wait for an input (Console::ReadInputFor): when it passes
  // with no input, Run returns nullopt. nullopt: no limit. A paste read so
  // in a session of keys is typed as its keys, in order, with one bell
  // first when part of it was dropped, as ReadKey hands it out.
  std::optional<std::chrono::milliseconds> idle_timeout{};
  // Runs after every key, run of keys or paste that the editor took, with
  // the span of the field text it changed.
  std::function<void(const TextSpan&)> after_change{};
  // With pastes_whole, asked first for every paste: true when it took the
  // paste itself (a field kind with rules of its own, which sets the
  // editor's text), false to lay it in as ever.
  std::function<bool(const Console::Input& paste)> take_paste{};
  // When the console's size changes (a new size read, or found after a
  // key): where the field is from then on, given where it was. Unset: it
  // stays where it is.
  std::function<FieldPlace(FieldPlace)> place_after_resize{};
};

class FieldSession {
 public:
  // A session of `editor` on `console`; both must outlive it.
  FieldSession(Console& console, FieldEditor& editor, FieldSessionOptions options = {});

  // Runs the cycle in the console's current colours until a key is kEnd,
  // and returns that key; nullopt when the idle timeout passed. Every
  // cycle brings the field on screen up to date (the cells the keys
  // changed, or the whole field when anyone else wrote on its row), shows
  // the cursor (a block in insert mode, an underline otherwise) and waits;
  // the cursor is hidden before the input acts. The field stays on screen.
  std::optional<Key> Run();

  // Where the field is now (after a resize, where place_after_resize put it).
  FieldPlace place() const { return options_.place; }

 private:
  class Cycle;

  Console& console_;
  FieldEditor& editor_;
  FieldSessionOptions options_;
};

}  // namespace fmtinput

#pragma GCC visibility pop
