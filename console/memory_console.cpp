#include "fmtinput/console/memory_console.h"

#include <string>
#include <string_view>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

bool MemoryConsole::TimePassesFirst() const {
  return !queue_.empty() && queue_.front().time_passes;
}

// Time passed by readers without a deadline.
void MemoryConsole::PassTime() {
  while (TimePassesFirst()) queue_.pop_front();
}

Console::Input MemoryConsole::Take() {
  if (queue_.front().input.kind == Input::Kind::kResize) {
    // Not a key: neither counted nor shown to the hook.
    screen_.Resize(queue_.front().size.rows, queue_.front().size.columns);
    Input input = std::move(queue_.front().input);
    queue_.pop_front();
    return input;
  }
  if (on_key_read_) on_key_read_(*this);
  Input input = std::move(queue_.front().input);
  queue_.pop_front();
  ++keys_read_;
  return input;
}

// For the readers of single keys: a paste at the front of the queue becomes
// its keys, in its place, with its one bell for what was dropped; a resize
// there resizes the screen and goes. True when a key is then there.
bool MemoryConsole::KeyWaits(const KeyFilter* filter) {
  for (PassTime(); !queue_.empty() && queue_.front().input.kind != Input::Kind::kKey; PassTime()) {
    if (queue_.front().input.kind == Input::Kind::kResize) {
      screen_.Resize(queue_.front().size.rows, queue_.front().size.columns);
      queue_.pop_front();
      continue;
    }
    const Input paste = std::move(queue_.front().input);
    queue_.pop_front();
    if (paste.dropped || (filter != nullptr && !FilterTakesPaste(*filter, paste.text))) Beep();
    bool malformed = false;  // a script may hold it; it gives no character
    const std::u32string characters = DecodeUtf8Lossy(paste.text, malformed);
    for (auto character = characters.rbegin(); character != characters.rend(); ++character) {
      queue_.push_front({{Input::Kind::kKey, PastedKey(*character)}});
    }
  }
  return !queue_.empty();
}

std::optional<Key> MemoryConsole::NextKey(KeyWait wait, const KeyFilter* filter) {
  if (KeyWaits(filter)) return Take().key;
  if (wait == KeyWait::kWait) throw NoMoreKeys();
  return std::nullopt;
}

std::optional<Key> MemoryConsole::TakeKeyInRun() {
  if (!keys_in_runs_ || queue_.empty() || queue_.front().time_passes ||
      queue_.front().input.kind != Input::Kind::kKey) {
    return std::nullopt;
  }
  return Take().key;
}

Console::Input MemoryConsole::ReadInput() {
  PassTime();
  if (queue_.empty()) throw NoMoreKeys();
  return Take();
}

std::optional<Console::Input> MemoryConsole::ReadInputFor(std::chrono::milliseconds timeout) {
  timeouts_.push_back(timeout);
  if (TimePassesFirst()) {
    queue_.pop_front();
    return std::nullopt;
  }
  return ReadInput();
}

void MemoryConsole::WaitForKeyPress(std::chrono::milliseconds timeout,
                                    const KeyFilter* /*filter*/) {
  waits_.push_back(timeout);
  // A key pressed during the wait ends it and stays queued behind the keys
  // that were already waiting.
  if (!keys_during_sleep_.empty()) {
    queue_.push_back({{Input::Kind::kKey, keys_during_sleep_.front()}});
    keys_during_sleep_.pop_front();
  }
}

void MemoryConsole::Exit(int status) {
  screen_.cursor.visible = true;
  throw ProgramEnded{status};
}

}  // namespace fmtinput
