#include "fmtinput/console/memory_console.h"

namespace fmtinput {

std::string MemoryConsole::TakeKey() {
  if (on_key_read_) on_key_read_(*this);
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  ++keys_read_;
  return key;
}

std::string MemoryConsole::PollKey() { return keys_.empty() ? std::string() : TakeKey(); }

std::string MemoryConsole::WaitKey() {
  if (keys_.empty()) throw NoMoreKeys();
  return TakeKey();
}

void MemoryConsole::SleepSeconds(int16_t seconds) {
  sleeps_.push_back(seconds);
  // A key pressed during the wait ends it and stays queued behind the keys
  // that were already waiting.
  if (!keys_during_sleep_.empty()) {
    keys_.push_back(std::move(keys_during_sleep_.front()));
    keys_during_sleep_.pop_front();
  }
}

void MemoryConsole::EndProgram() {
  screen_.cursor.visible = true;
  throw ProgramEnded{0};
}

}  // namespace fmtinput
