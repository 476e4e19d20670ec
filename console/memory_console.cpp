#include "fmtinput/console/memory_console.h"

namespace fmtinput {

Console::Input MemoryConsole::Take() {
  if (keys_.front().kind == Input::Kind::kResize) {
    // Not a key: neither counted nor shown to the hook.
    screen_.Resize(sizes_.front().rows, sizes_.front().columns);
    sizes_.pop_front();
    Input input = std::move(keys_.front());
    keys_.pop_front();
    return input;
  }
  if (on_key_read_) on_key_read_(*this);
  Input input = std::move(keys_.front());
  keys_.pop_front();
  ++keys_read_;
  return input;
}

// For the readers of single keys: a paste at the front of the queue becomes
// its keys, in its place, with its one bell for what was dropped; a resize
// there resizes the screen and goes. True when a key is then there.
bool MemoryConsole::KeyWaits() {
  while (!keys_.empty() && keys_.front().kind != Input::Kind::kKey) {
    if (keys_.front().kind == Input::Kind::kResize) {
      screen_.Resize(sizes_.front().rows, sizes_.front().columns);
      sizes_.pop_front();
      keys_.pop_front();
      continue;
    }
    const Input paste = std::move(keys_.front());
    keys_.pop_front();
    if (paste.dropped) Beep();
    for (auto byte = paste.text.rbegin(); byte != paste.text.rend(); ++byte) {
      keys_.push_front({Input::Kind::kKey, PastedKey(*byte)});
    }
  }
  return !keys_.empty();
}

std::string MemoryConsole::PollKey() { return KeyWaits() ? Take().text : std::string(); }

std::string MemoryConsole::WaitKey() {
  if (!KeyWaits()) throw NoMoreKeys();
  return Take().text;
}

Console::Input MemoryConsole::WaitInput() {
  if (keys_.empty()) throw NoMoreKeys();
  return Take();
}

void MemoryConsole::SleepSeconds(int16_t seconds) {
  sleeps_.push_back(seconds);
  // A key pressed during the wait ends it and stays queued behind the keys
  // that were already waiting.
  if (!keys_during_sleep_.empty()) {
    keys_.push_back({Input::Kind::kKey, std::move(keys_during_sleep_.front())});
    keys_during_sleep_.pop_front();
  }
}

void MemoryConsole::EndProgram() {
  screen_.cursor.visible = true;
  throw ProgramEnded{0};
}

}  // namespace fmtinput
