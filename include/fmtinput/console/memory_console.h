// An in-memory console: the screen model kept for inspection, keys taken from
// a scripted queue. For tests, and for programs that embed the editor and
// feed it keys themselves.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fmtinput/console/console.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Thrown by a blocking read when the script has no key left: the wait would
// never return.
struct NoMoreKeys : std::runtime_error {
  NoMoreKeys() : std::runtime_error("the key script is exhausted") {}
};

// Thrown by Exit, with its status, so that a test can see the program end.
// A std::exception, so that a program's catch of std::exception sees it too
// (and its destructors run, as they would not after std::exit).
struct ProgramEnded : std::exception {
  explicit ProgramEnded(int exit_status) : status(exit_status) {}
  const char* what() const noexcept override { return "the program ended (Console::Exit)"; }
  int status = 0;
};

class MemoryConsole final : public Console {
 public:
  // A console whose screen is rows x columns, 80x25 unless chosen.
  explicit MemoryConsole(int rows = Screen::kDefaultRows, int columns = Screen::kDefaultColumns)
      : Console(rows, columns) {}

  // Gives the screen a new size at once, keeping what fits (see
  // Screen::Resize). Nobody is told: see PushResize for that.
  void Resize(int rows, int columns) { screen_.Resize(rows, columns); }
  // Queues a resize, read in order with the keys: when its turn comes the
  // screen takes the new size (as Resize) and ReadInput returns an Input of
  // kind kResize; the readers of single keys resize and pass on to the next
  // key.
  void PushResize(int rows, int columns) {
    queue_.push_back({{Input::Kind::kResize, {}}, {rows, columns}});
  }

  // Queues the passing of time, read in order with the keys: a read with a
  // deadline (ReadInputFor) that comes to it takes it and returns nullopt,
  // as the deadline had passed whatever it was; the reads without one pass
  // it by (time passed while nobody was waiting for it). A read with a
  // deadline on an exhausted script throws NoMoreKeys, as every read does.
  void PushTimeout() { queue_.push_back({{}, {}, /*time_passes=*/true}); }
  // Queues a key to be read in order.
  void PushKey(Key key) { queue_.push_back({{Input::Kind::kKey, key}}); }
  // Queues a paste (UTF-8 text; see Console::Input), read in order with the
  // keys: whole by ReadInput, as its keys by the readers of single keys.
  void PushPaste(std::string text, bool dropped = false) {
    queue_.push_back({{Input::Kind::kPaste, {}, std::move(text), dropped}});
  }
  // Queues a key that is pressed during the next WaitForKeyPress: it ends
  // that wait early and is then read like any other key.
  void PushKeyDuringSleep(Key key) { keys_during_sleep_.push_back(key); }
  // Keys, pastes, resizes and timeouts queued and not yet read (a paste not
  // yet read counts one).
  size_t PendingKeys() const { return queue_.size(); }
  // Lets readers take the keys queued one after another as runs
  // (Console::TakeKeyInRun), as a terminal does with keys typed ahead;
  // OnKeyRead then sees the screen as it stands at each read, which within
  // a run is as the run began.
  void HandOutKeysInRuns(bool on) { keys_in_runs_ = on; }
  std::optional<Key> TakeKeyInRun() override;

  // Throws NoMoreKeys when the script has no input left.
  Input ReadInput() override;
  // Records the timeout (see timeouts()); nullopt for a queued PushTimeout.
  std::optional<Input> ReadInputFor(std::chrono::milliseconds timeout) override;
  void Beep() override { ++bells_; }
  void WaitForKeyPress(std::chrono::milliseconds timeout,
                       const KeyFilter* filter = nullptr) override;
  [[noreturn]] void Exit(int status) override;

  int bells() const { return bells_; }
  // Every WaitForKeyPress call, with the timeout it was given.
  const std::vector<std::chrono::milliseconds>& waits() const { return waits_; }
  // Every ReadInputFor call, with the timeout it was given.
  const std::vector<std::chrono::milliseconds>& timeouts() const { return timeouts_; }
  // How many keys have been read so far (a paste read whole counts one).
  int keys_read() const { return keys_read_; }

  // Called before every key is handed out (by every reader of keys):
  // tests use it to look at the screen exactly when the program waits for a
  // key.
  void OnKeyRead(std::function<void(const MemoryConsole&)> hook) { on_key_read_ = std::move(hook); }

 protected:
  // Throws NoMoreKeys, for kWait, when the script has no key left.
  std::optional<Key> NextKey(KeyWait wait, const KeyFilter* filter) override;

 private:
  Input Take();
  bool KeyWaits(const KeyFilter* filter);
  bool TimePassesFirst() const;
  void PassTime();

  struct Size {
    int rows = 0;
    int columns = 0;
  };
  // One thing of the script: an input (a kResize one with the size it
  // gives), or the passing of time (PushTimeout), which is no input.
  struct Scripted {
    Input input{};
    Size size{};
    bool time_passes = false;
  };
  std::deque<Scripted> queue_;
  std::vector<std::chrono::milliseconds> timeouts_;
  std::deque<Key> keys_during_sleep_;
  std::vector<std::chrono::milliseconds> waits_;
  std::function<void(const MemoryConsole&)> on_key_read_;
  int bells_ = 0;
  int keys_read_ = 0;
  bool keys_in_runs_ = false;
};

}  // namespace fmtinput

#pragma GCC visibility pop
