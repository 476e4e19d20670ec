// The benchmark's shared vocabulary: what a terminal's keys send, how long
// each wait may take, the value and the place of the fields, and how much
// work each figure gets.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace fmtinput::bench {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// What a terminal's keys send.
inline constexpr std::string_view kBackspaceKey = "\x7f";
inline constexpr std::string_view kLeftKey = "\x1b[D";
inline constexpr std::string_view kRightKey = "\x1b[C";
inline constexpr std::string_view kHomeKey = "\x1b[H";
inline constexpr std::string_view kEndKey = "\x1b[F";
inline constexpr std::string_view kInsKey = "\x1b[2~";
inline constexpr std::string_view kDelKey = "\x1b[3~";
inline constexpr std::string_view kTabKey = "\t";
inline constexpr std::string_view kUpKey = "\x1b[A";
inline constexpr std::string_view kDownKey = "\x1b[B";
// Output quiet for this long counts as settled: the key's output is complete.
inline constexpr int kSettleMs = 25;
// Between latency keys, where only the screen's state (checked as well)
// matters, a shorter quiet time keeps the rounds short.
inline constexpr int kLatencySettleMs = 10;
inline constexpr int kKeyTimeoutMs = 3000;
inline constexpr int kFrameTimeoutMs = 10000;
inline constexpr int kPasteTimeoutMs = 30000;
// Memory is sampled this often while a paste lasts.
inline constexpr int kMemorySampleMs = 2;
// A program under valgrind may need long to write its profile when it ends.
inline constexpr int kQuitTimeoutMs = 30000;
// The whole run ends by this alarm if something still hangs.
inline constexpr unsigned kWatchdogSeconds = 1200;
// The value every field starts with (our case 1).
inline const std::string kInitialValue = "123456789";
// The field as wide as the peers' boxes, and where field_probe puts it.
inline constexpr int kWideLength = 60;
inline constexpr int kProbeRow = 12;
inline constexpr int kProbeColumn = 10;

// How much work each figure gets; --quick shrinks it for trial runs.
struct Workload {
  int typed_digits = 20;
  int runs = 5;
  int latency_keys = 400;
  int paste_keys = 10000;
  int idle_seconds = 3;
  // Start-ups: rounds of starts, every program starting in turn; a round's
  // figure is the median of its starts, as a latency round's is of its keys.
  int start_rounds = 5;
  int starts_per_round = 5;
  int long_repeats = 50;  // keys of each kind into the widest format, one at a time
  // And in a paste: long enough that one disturbance (a tick, a move to
  // another CPU) does not weigh a microsecond a key.
  int long_paste_keys = 1000;
  int cli_idle_seconds = 5;  // formatted-input and the peers' empty boxes waiting
  int touch_keys = 40;       // keys whose pages touched are counted, after as many to warm up
  int move_repeats = 50;     // Tab and Up, each timed alone, in the forms of few and of many fields
  int scroll_moves = 40;     // Tabs from the first field of the form of many: the last ones scroll

  int Starts() const { return start_rounds * starts_per_round; }
};

}  // namespace fmtinput::bench
