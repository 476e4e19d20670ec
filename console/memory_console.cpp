#include "fmtinput/console/memory_console.h"

#include <string>
#include <string_view>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// The characters of a pasted text; malformed UTF-8 (which a script may hold)
// gives no character.
std::u32string PastedCharacters(std::string_view utf8) {
  std::u32string characters;
  Utf8Decoder decoder;
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Decoder::Step step = decoder.Feed(static_cast<uint8_t>(utf8[at]));
    if (step != Utf8Decoder::Step::kBroken) ++at;
    if (step == Utf8Decoder::Step::kChar) characters.push_back(decoder.Char());
  }
  return characters;
}

}  // namespace

bool MemoryConsole::TimePassesFirst() const {
  return !keys_.empty() && keys_.front().kind == Input::Kind::kResize && sizes_.front().rows == 0;
}

// Time passed by readers without a deadline.
void MemoryConsole::PassTime() {
  while (TimePassesFirst()) {
    keys_.pop_front();
    sizes_.pop_front();
  }
}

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
bool MemoryConsole::KeyWaits(KeyView view) {
  for (PassTime(); !keys_.empty() && keys_.front().kind != Input::Kind::kKey; PassTime()) {
    if (keys_.front().kind == Input::Kind::kResize) {
      screen_.Resize(sizes_.front().rows, sizes_.front().columns);
      sizes_.pop_front();
      keys_.pop_front();
      continue;
    }
    const Input paste = std::move(keys_.front());
    keys_.pop_front();
    if (paste.dropped || (view == KeyView::kCodePage437 && !PasteFitsCodePage437(paste.text)))
      Beep();
    const std::u32string characters = PastedCharacters(paste.text);
    for (auto character = characters.rbegin(); character != characters.rend(); ++character) {
      keys_.push_front({Input::Kind::kKey, PastedKey(*character)});
    }
  }
  return !keys_.empty();
}

std::optional<Key> MemoryConsole::NextKey(KeyWait wait, KeyView view) {
  if (KeyWaits(view)) return Take().key;
  if (wait == KeyWait::kWait) throw NoMoreKeys();
  return std::nullopt;
}

std::optional<Key> MemoryConsole::TakeKeyInRun() {
  if (!keys_in_runs_ || keys_.empty() || keys_.front().kind != Input::Kind::kKey) {
    return std::nullopt;
  }
  return Take().key;
}

Console::Input MemoryConsole::ReadInput() {
  PassTime();
  if (keys_.empty()) throw NoMoreKeys();
  return Take();
}

std::optional<Console::Input> MemoryConsole::ReadInputFor(std::chrono::milliseconds timeout) {
  timeouts_.push_back(timeout);
  if (TimePassesFirst()) {
    keys_.pop_front();
    sizes_.pop_front();
    return std::nullopt;
  }
  return ReadInput();
}

void MemoryConsole::WaitForKeyPress(std::chrono::milliseconds timeout, KeyView /*view*/) {
  waits_.push_back(timeout);
  // A key pressed during the wait ends it and stays queued behind the keys
  // that were already waiting.
  if (!keys_during_sleep_.empty()) {
    keys_.push_back({Input::Kind::kKey, keys_during_sleep_.front()});
    keys_during_sleep_.pop_front();
  }
}

void MemoryConsole::Exit(int status) {
  screen_.cursor.visible = true;
  throw ProgramEnded{status};
}

}  // namespace fmtinput
