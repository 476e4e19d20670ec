// input_bench: the demonstration's field against `whiptail --inputbox` and
// `dialog --inputbox`, each started on the same 80x25 pseudo-terminal
// (TERM=xterm-256color, read by libvterm) and fed the same bytes.
//
// Figures, for each program:
//   bytes per key   twenty digits typed one at a time, each key's output
//                   counted once the screen shows the key and the output has
//                   been quiet for kSettleMs: median and maximum;
//   latency         1,000 keys (a digit, then Backspace, again and again, so
//                   that every line stays short and every key changes the
//                   screen): from writing the key to the moment the screen
//                   shows its effect, cursor included: median and 99th
//                   percentile: five such runs, the median over all their
//                   keys, the 99th percentile of the best run (on a busy
//                   machine other processes delay about one key in a hundred
//                   or two by a millisecond or more, in bursts, so a run's top
//                   1% swings between the keys' own times and that noise;
//                   the noise only ever adds time, so the best run is the
//                   one that shows the programs' own);
//   paste           10,000 keys written at once (ten Backspaces, the same
//                   pairs, then a tail of ten digits that leaves a state seen
//                   nowhere before):
//                   from the write to the moment the screen shows the end;
//                   median of three pastes;
//   idle CPU        utime + stime from /proc/PID/stat over 5 s of waiting in
//                   the field;
//   start-up        from starting the program to its first complete frame
//                   (the edit line, its cursor and a program-specific marker
//                   all on screen), median of seven fresh starts;
//   peak memory     VmHWM from /proc/PID/status, read after all the work while
//                   the program still runs.
//
// The programs run side by side, each on a terminal of its own, and the timed
// work is interleaved (key by key, paste by paste, start by start), so that a
// busy moment of the machine falls on all of them alike. Every program's
// screen is checked against a model of its edit line after every key, so a
// program that drops or mangles keys is noticed, not timed. Every wait has a
// time limit, and an alarm ends the whole run, so a program that hangs cannot
// hang the benchmark. The Markdown table goes to stdout, progress and
// problems to stderr.
#include <signal.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testing/pty_terminal.h"

#ifndef FI_BENCH_OURS
#define FI_BENCH_OURS ""
#endif

namespace fmtinput {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// What a terminal's Backspace key sends: the pty's erase character.
constexpr char kBackspaceKey = 0x7f;
// Output quiet for this long counts as settled: the key's output is complete.
constexpr int kSettleMs = 25;
// Between latency keys, where only the screen's state (checked as well)
// matters, a shorter quiet time keeps the three runs of 1,000 keys short.
constexpr int kLatencySettleMs = 10;
constexpr int kKeyTimeoutMs = 3000;
constexpr int kFrameTimeoutMs = 10000;
constexpr int kPasteTimeoutMs = 30000;
// A program under valgrind may need long to write its profile when it ends.
constexpr int kQuitTimeoutMs = 30000;
// The whole run ends by this alarm if something still hangs.
constexpr unsigned kWatchdogSeconds = 900;
// The value every program starts with (our case 1).
const std::string kInitialValue = "123456789";

// How much work each figure gets; --quick shrinks it for trial runs.
struct Workload {
  int typed_digits = 20;
  int latency_keys = 1000;
  int latency_runs = 5;
  int paste_keys = 10000;
  int pastes = 3;
  int idle_seconds = 5;
  int starts = 7;
};

// ---------------------------------------------------------------------------
// What the screen should show

// The edit line's cells as expected on screen, and the cursor.
struct View {
  int row = 0;
  int col = 0;
  std::string text;
  int cursor_row = 0;
  int cursor_col = 0;
  bool operator==(const View&) const = default;
};

// The cells from (row, col) on as ASCII: an erased cell is a space, any
// other character '?'. RowText would give UTF-8, whose byte offsets are not
// columns once a box-drawing character stands on the row.
std::string CellText(const PtyTerminal& term, int row, int col, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && col + static_cast<int>(i) <= term.cols(); ++i) {
    const PtyTerminal::CellInfo cell = term.Cell(row, col + static_cast<int>(i));
    if (cell.chars.empty()) {
      text.push_back(' ');
    } else if (cell.chars.size() == 1 && cell.chars[0] < 0x80) {
      text.push_back(static_cast<char>(cell.chars[0]));
    } else {
      text.push_back('?');
    }
  }
  return text;
}

// True when the terminal shows the view: its text, and a visible cursor where
// the view has it.
bool Shows(const PtyTerminal& term, const View& view) {
  return term.CursorVisible() && term.CursorRow() == view.cursor_row &&
         term.CursorCol() == view.cursor_col &&
         CellText(term, view.row, view.col, view.text.size()) == view.text;
}

// True when some row of the screen contains `text` (ASCII).
bool ScreenContains(const PtyTerminal& term, std::string_view text) {
  for (int row = 1; row <= term.rows(); ++row) {
    if (CellText(term, row, 1, static_cast<size_t>(term.cols())).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A program's edit line as its keys should leave it.
class LineModel {
 public:
  virtual ~LineModel() = default;
  // True once the first frame is complete on screen; finds the edit line.
  virtual bool FirstFrameShown(const PtyTerminal& term) = 0;
  // Applies one key (a digit or kBackspaceKey) to the model.
  virtual void Apply(char key) = 0;
  // What the screen should show now.
  virtual View Expected() const = 0;
  virtual std::unique_ptr<LineModel> Clone() const = 0;
};

// Our demonstration's case 1: format "(999)-(99)-(9999) SS number" at row 11,
// column 20, overtype mode. Only the format's digits are placeholders. A
// digit overwrites the cell under the cursor and moves to the next
// placeholder (staying on the last); Backspace blanks the cell under the
// cursor and moves to the placeholder on its left (staying on the first).
class OurField final : public LineModel {
 public:
  OurField() : text_(kFormat) {
    size_t next = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (IsPlaceholder(i)) {
        text_[i] = next < kInitialValue.size() ? kInitialValue[next] : ' ';
        ++next;
      }
    }
    cursor_ = NextPlaceholder(0, +1);
  }

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, "Test Formated Input") && Shows(term, Expected());
  }

  void Apply(char key) override {
    if (key == kBackspaceKey) {
      text_[cursor_] = ' ';
      cursor_ = NextPlaceholder(cursor_, -1);
    } else {
      text_[cursor_] = key;
      cursor_ = NextPlaceholder(cursor_, +1);
    }
  }

  View Expected() const override {
    const int cursor_col = kColumn + static_cast<int>(cursor_);
    return View{kRow, kColumn, text_, kRow, cursor_col};
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<OurField>(*this); }

 private:
  static constexpr std::string_view kFormat = "(999)-(99)-(9999) SS number";
  static constexpr int kRow = 11;
  static constexpr int kColumn = 20;

  static bool IsPlaceholder(size_t index) { return kFormat[index] >= '0' && kFormat[index] <= '9'; }

  // The nearest placeholder from `from` (0-based) in direction `step`, not
  // counting `from` itself; `from` when there is none.
  static size_t NextPlaceholder(size_t from, int step) {
    for (size_t i = from + static_cast<size_t>(step); i < kFormat.size(); i += static_cast<size_t>(step)) {
      if (IsPlaceholder(i)) return i;
    }
    return IsPlaceholder(from) ? from : NextPlaceholder(from, -step);
  }

  std::string text_;
  size_t cursor_ = 0;  // 0-based index into the field
};

// A peer's input box: a line of text, the cursor after its last character,
// digits appended and Backspace taking the last one away. The rest of the
// line is drawn with `fill` (whiptail '_', dialog blank). The line is found
// in the first frame where the initial value stands followed by `fill`.
class PeerLine final : public LineModel {
 public:
  PeerLine(std::string marker, char fill) : marker_(std::move(marker)), fill_(fill), value_(kInitialValue) {}

  bool FirstFrameShown(const PtyTerminal& term) override {
    if (!ScreenContains(term, marker_)) return false;
    const std::string needle = value_ + fill_;
    for (int row = 1; row <= term.rows(); ++row) {
      const size_t at = CellText(term, row, 1, static_cast<size_t>(term.cols())).find(needle);
      if (at == std::string::npos) continue;
      row_ = row;
      col_ = static_cast<int>(at) + 1;
      if (Shows(term, Expected())) return true;
    }
    return false;
  }

  void Apply(char key) override {
    if (key != kBackspaceKey) {
      value_.push_back(key);
    } else if (!value_.empty()) {
      value_.pop_back();
    }
  }

  View Expected() const override {
    return View{row_, col_, value_ + fill_, row_, col_ + static_cast<int>(value_.size())};
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<PeerLine>(*this); }

 private:
  std::string marker_;
  char fill_;
  std::string value_;
  int row_ = 0;
  int col_ = 0;
};

// ---------------------------------------------------------------------------
// The programs

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::function<std::unique_ptr<LineModel>()> make_model;
  // The key that ends the program; it is sent at the end of the main session
  // so that a profiler the program runs under can write its data.
  std::string quit_key;
};

// The same environment for every program: a UTF-8 locale, and nothing that
// would change a peer's size, colours or key timing.
const std::vector<std::string> kEnvironment = {
    "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LINES", "COLUMNS", "ESCDELAY", "NEWT_COLORS", "DIALOGRC",
    "DIALOGOPTS", "NCURSES_NO_UTF8_ACS", "TERMINFO", "TERMCAP"};

std::vector<Subject> MakeSubjects(const std::vector<std::string>& ours_argv) {
  // The peers' boxes are 60 wide, so that every line typed here fits.
  return {
      {"ours", ours_argv, [] { return std::make_unique<OurField>(); }, "\t"},
      {"whiptail",
       {"whiptail", "--inputbox", "Enter Data:", "8", "60", kInitialValue},
       [] { return std::make_unique<PeerLine>("<Cancel>", '_'); },
       "\x1b"},
      {"dialog",
       {"dialog", "--inputbox", "Enter Data:", "8", "60", kInitialValue},
       [] { return std::make_unique<PeerLine>("<Cancel>", ' '); },
       "\x1b"},
  };
}

// ---------------------------------------------------------------------------
// Waiting for the screen

struct WaitOutcome {
  bool shown = false;    // the predicate held, and the output then settled
  double shown_ms = 0;   // from `start` to the output that made it hold
  size_t bytes = 0;      // output from the start of the wait until settled
};

// Pumps until pred() holds and the output has been quiet for settle_ms, or
// until timeout_ms from `start`. The time is that of the read after which the
// predicate first held: the moment the screen showed it.
WaitOutcome PumpUntil(PtyTerminal& term, const std::function<bool()>& pred, Clock::time_point start,
                      size_t bytes_before, int timeout_ms, int settle_ms = kSettleMs) {
  const Clock::time_point deadline = start + std::chrono::milliseconds(timeout_ms);
  const auto settle = std::chrono::milliseconds(settle_ms);
  Clock::time_point last_output = start;
  std::optional<Clock::time_point> shown_at;
  for (;;) {
    const size_t seen = term.BytesReceived();
    const bool open = term.Pump(5);
    const Clock::time_point now = Clock::now();
    if (term.BytesReceived() != seen) last_output = now;
    // The screen may pass through the state and leave it again (a redraw in
    // pieces): only a state that lasts until the output settles counts.
    if (!pred()) {
      shown_at.reset();
    } else if (!shown_at) {
      shown_at = now;
    }
    WaitOutcome outcome{shown_at.has_value(), 0, term.BytesReceived() - bytes_before};
    if (shown_at) outcome.shown_ms = Millis(*shown_at - start).count();
    if (shown_at && now - last_output >= settle) return outcome;
    if (now >= deadline || !open) {
      outcome.shown = false;
      return outcome;
    }
  }
}

// Types `keys` and waits for the screen to show `want`.
WaitOutcome TypeAndWait(PtyTerminal& term, std::string_view keys, const View& want, int timeout_ms,
                        int settle_ms = kSettleMs) {
  const size_t before = term.BytesReceived();
  const Clock::time_point start = Clock::now();
  term.Send(keys);
  return PumpUntil(term, [&] { return Shows(term, want); }, start, before, timeout_ms, settle_ms);
}

// ---------------------------------------------------------------------------
// /proc

// utime + stime of the process in clock ticks, or nothing when it is gone.
std::optional<long long> CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The command name may hold spaces and parentheses: fields count from the last ')'.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  // After the name: state (3) ... utime (14), stime (15).
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// Nanoseconds the process has run on a CPU (the first field of
// /proc/PID/schedstat), or nothing when it is gone or the kernel keeps no
// such count. Finer than the clock ticks of /proc/PID/stat.
std::optional<double> RunNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  if (!(in >> nanoseconds)) return std::nullopt;
  return nanoseconds;
}

// VmHWM in KiB, or nothing when the process is gone.
std::optional<double> PeakResidentKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Statistics and text

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  // The nearest-rank quantile: the smallest value with at least q of all at or below it.
  const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[rank == 0 ? 0 : rank - 1];
}

double Median(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Control bytes as C escapes, for showing what a key made a program write.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 0x1b) {
      out += "\\e";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string Digit(int index) { return std::string(1, static_cast<char>('0' + index % 10)); }

// ---------------------------------------------------------------------------
// One program's run

struct Figures {
  std::optional<double> bytes_median;
  std::optional<double> bytes_max;
  std::optional<double> latency_median_ms;
  std::optional<double> latency_p99_ms;
  std::optional<double> cpu_per_key_us;
  std::optional<double> paste_ms;
  std::optional<double> idle_cpu_s;
  std::optional<double> startup_ms;
  std::optional<double> peak_kib;
  std::vector<double> startups;
  std::vector<std::string> key_outputs;  // what each typed digit made it write
  std::vector<std::string> problems;
};

struct Options {
  std::vector<std::string> ours_argv;
  std::vector<std::string> only;  // subject names; empty: all
  bool show_bytes = false;
  Workload work;
};

void Progress(const std::string& subject, const std::string& what) {
  std::fprintf(stderr, "[%s] %s\n", subject.c_str(), what.c_str());
}

// A running program, its terminal and the model of its edit line. A session
// whose program misbehaved is broken: it takes no further part.
class Session {
 public:
  Session(const Subject& subject, Figures& figures)
      : subject_(subject), figures_(figures), model_(subject.make_model()) {}

  const std::string& name() const { return subject_.name; }
  bool broken() const { return broken_; }

  // Starts the program; true once its first frame is complete. The time from
  // the start to that frame goes to *startup_ms.
  bool Start(double* startup_ms) {
    const Clock::time_point start = Clock::now();
    try {
      term_.Spawn(subject_.argv, kEnvironment);
    } catch (const std::exception& error) {
      Problem(std::string("could not start: ") + error.what());
      return false;
    }
    const WaitOutcome frame =
        PumpUntil(term_, [this] { return model_->FirstFrameShown(term_); }, start, 0, kFrameTimeoutMs);
    if (!frame.shown) {
      Problem("no complete first frame within " + std::to_string(kFrameTimeoutMs) + " ms; screen:\n" +
              term_.ScreenText());
      return false;
    }
    if (startup_ms != nullptr) *startup_ms = frame.shown_ms;
    return true;
  }

  // Reads whatever output is there, without waiting.
  void Drain() { term_.Pump(0); }

  // Idle CPU: BeginIdle, then (after waiting and draining) EndIdle.
  void BeginIdle() { idle_start_ = CpuTicks(term_.pid()); }
  void EndIdle() {
    const std::optional<long long> end = CpuTicks(term_.pid());
    if (!idle_start_ || !end) return Problem("the process went away while idle");
    figures_.idle_cpu_s = static_cast<double>(*end - *idle_start_) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Bytes written for each of `count` digits typed one at a time.
  void MeasureBytesPerKey(int count) {
    std::vector<double> bytes;
    for (int i = 0; i < count && !broken_; ++i) {
      const size_t offset = term_.BytesReceived();
      const std::optional<WaitOutcome> key = Type(Digit(i));
      if (!key) return;
      bytes.push_back(static_cast<double>(key->bytes));
      figures_.key_outputs.push_back(term_.RawOutputSince(offset));
    }
    figures_.bytes_median = Median(bytes);
    figures_.bytes_max = *std::max_element(bytes.begin(), bytes.end());
  }

  // Key number `index` of a latency run (digit, Backspace, digit, ...).
  void LatencyKey(int index) {
    if (!latency_started_) latency_cpu_start_ = RunNanoseconds(term_.pid());
    latency_started_ = true;
    const std::string key = index % 2 == 0 ? Digit(index / 2) : std::string(1, kBackspaceKey);
    const std::optional<WaitOutcome> outcome = Type(key, kLatencySettleMs);
    if (outcome) latencies_.push_back(outcome->shown_ms);
  }

  // Ends one latency run: its 99th percentile is kept.
  void FinishLatencyRun() {
    if (broken_ || latencies_.size() == run_start_) return;
    const std::vector<double> run(latencies_.begin() + static_cast<std::ptrdiff_t>(run_start_), latencies_.end());
    run_p99s_.push_back(Quantile(run, 0.99));
    run_start_ = latencies_.size();
  }

  // The median over the keys of all runs; the 99th percentile of the best
  // run, since other processes only ever add time; the CPU time over all.
  void FinishLatency() {
    if (broken_ || run_p99s_.empty()) return;
    figures_.latency_median_ms = Median(latencies_);
    figures_.latency_p99_ms = *std::min_element(run_p99s_.begin(), run_p99s_.end());
    const std::optional<double> end = RunNanoseconds(term_.pid());
    if (latency_cpu_start_ && end) {
      figures_.cpu_per_key_us = (*end - *latency_cpu_start_) / 1000.0 / static_cast<double>(latencies_.size());
    }
  }

  // Paste number `round`: `count` keys written at once. Ten Backspaces take
  // the previous paste's tail away again (so that every line stays short),
  // digit/Backspace pairs follow, and a tail of ten digits, counting down
  // from a start that differs from round to round, leaves a state that the
  // screen shows only when all keys are handled.
  void Paste(int round, int count) {
    if (broken_) return;
    constexpr int kTail = 10;
    std::string keys(kTail, kBackspaceKey);
    for (int i = 0; i < count - 2 * kTail; ++i) keys += i % 2 == 0 ? Digit(i / 2) : std::string(1, kBackspaceKey);
    for (int i = kTail - 1; i >= 0; --i) keys += Digit(i + round);
    const std::unique_ptr<LineModel> before = model_->Clone();
    for (const char key : keys) model_->Apply(key);
    const View end = model_->Expected();
    if (SeenBefore(*before, keys, end)) Problem("the paste's last state is not unique: its time is unsure");
    const WaitOutcome outcome = TypeAndWait(term_, keys, end, kPasteTimeoutMs);
    if (!outcome.shown) {
      return Break("the paste's end did not show within the time limit; screen:\n" + term_.ScreenText());
    }
    pastes_.push_back(outcome.shown_ms);
  }

  void FinishPaste() {
    if (!broken_ && !pastes_.empty()) figures_.paste_ms = Median(pastes_);
  }

  // Reads VmHWM, then ends the program with its quit key (so that a profiler
  // it runs under writes its data); the terminal's destructor kills it if it
  // has not ended in time.
  void Finish() {
    if (broken_) return;
    figures_.peak_kib = PeakResidentKib(term_.pid());
    if (!figures_.peak_kib) return Problem("no VmHWM: the process went away");
    term_.Send(subject_.quit_key);
    if (term_.WaitExit(kQuitTimeoutMs) == PtyTerminal::kTimedOut) Problem("did not end on its quit key");
  }

 private:
  // Types one key; nothing (and the session broken) when the screen does not
  // show what the model expects, since the model is out of step from then on.
  std::optional<WaitOutcome> Type(const std::string& key, int settle_ms = kSettleMs) {
    if (broken_) return std::nullopt;
    model_->Apply(key[0]);
    const WaitOutcome outcome = TypeAndWait(term_, key, model_->Expected(), kKeyTimeoutMs, settle_ms);
    if (outcome.shown) return outcome;
    Break("key " + Escaped(key) + " not shown as expected; screen:\n" + term_.ScreenText());
    return std::nullopt;
  }

  // True when one of the states before the last key already looked like `end`.
  static bool SeenBefore(const LineModel& start, const std::string& keys, const View& end) {
    const std::unique_ptr<LineModel> model = start.Clone();
    if (model->Expected() == end) return true;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      model->Apply(keys[i]);
      if (model->Expected() == end) return true;
    }
    return false;
  }

  void Problem(const std::string& what) {
    Progress(subject_.name, "PROBLEM: " + what);
    figures_.problems.push_back(what);
  }

  void Break(const std::string& what) {
    Problem(what);
    broken_ = true;
  }

  const Subject& subject_;
  Figures& figures_;
  std::unique_ptr<LineModel> model_;
  PtyTerminal term_{25, 80};
  bool broken_ = false;
  std::optional<long long> idle_start_;
  bool latency_started_ = false;
  std::optional<double> latency_cpu_start_;  // at the first latency key
  std::vector<double> latencies_;  // of all runs
  size_t run_start_ = 0;           // where the current run's keys begin
  std::vector<double> run_p99s_;
  std::vector<double> pastes_;
};

bool Executable(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

using Sessions = std::vector<std::unique_ptr<Session>>;

// All programs wait in their fields at the same time; each one's CPU time
// over the span is its own.
void MeasureIdle(Sessions& sessions, int seconds) {
  for (auto& session : sessions) session->BeginIdle();
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    for (auto& session : sessions) session->Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (auto& session : sessions) session->EndIdle();
}

// The main run. The programs run side by side, each on its own terminal;
// the timed work is interleaved key by key (latency) and paste by paste, so
// that a busy moment of the machine falls on all of them alike.
void RunSessions(const std::vector<Subject>& subjects, const Workload& work, std::vector<Figures>& figures) {
  Sessions sessions;
  for (size_t i = 0; i < subjects.size(); ++i) {
    auto session = std::make_unique<Session>(subjects[i], figures[i]);
    Progress(subjects[i].name, "starting");
    if (session->Start(nullptr)) sessions.push_back(std::move(session));
  }
  Progress("all", "idle for " + std::to_string(work.idle_seconds) + " s");
  MeasureIdle(sessions, work.idle_seconds);
  Progress("all", "typing " + std::to_string(work.typed_digits) + " digits");
  for (auto& session : sessions) session->MeasureBytesPerKey(work.typed_digits);
  for (int run = 0; run < work.latency_runs; ++run) {
    Progress("all", "latency run " + std::to_string(run + 1) + " over " + std::to_string(work.latency_keys) + " keys");
    for (int key = 0; key < work.latency_keys; ++key) {
      for (auto& session : sessions) session->LatencyKey(key);
    }
    for (auto& session : sessions) session->FinishLatencyRun();
  }
  for (auto& session : sessions) session->FinishLatency();
  Progress("all", std::to_string(work.pastes) + " pastes of " + std::to_string(work.paste_keys) + " keys");
  for (int round = 0; round < work.pastes; ++round) {
    for (auto& session : sessions) session->Paste(round, work.paste_keys);
  }
  for (auto& session : sessions) session->FinishPaste();
  for (auto& session : sessions) session->Finish();
}

// Start-up times, the programs' starts interleaved round by round.
void RunStartups(const std::vector<Subject>& subjects, int rounds, std::vector<Figures>& figures) {
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < subjects.size(); ++i) {
      double startup_ms = 0;
      Session session(subjects[i], figures[i]);
      if (session.Start(&startup_ms)) figures[i].startups.push_back(startup_ms);
    }
  }
  for (Figures& each : figures) {
    if (!each.startups.empty()) each.startup_ms = Median(each.startups);
  }
}

// ---------------------------------------------------------------------------
// The table

enum class Target {
  kNone,                  // reported only
  kAtMostBestPeer,        // no worse than the better peer
  kAtMostTwoAndBestPeer,  // at most 2, and no worse than the better peer
  kZero,                  // exactly zero
};

struct RowSpec {
  const char* label;
  std::optional<double> Figures::*field;
  int decimals;
  Target target;
  const char* target_text;
};

const RowSpec kRows[] = {
    {"Bytes per typed key, median", &Figures::bytes_median, 1, Target::kAtMostTwoAndBestPeer, "≤ 2 and ≤ best peer"},
    {"Bytes per typed key, max", &Figures::bytes_max, 0, Target::kNone, ""},
    {"Key-to-screen latency, median (ms)", &Figures::latency_median_ms, 3, Target::kAtMostBestPeer, "≤ best peer"},
    {"Key-to-screen latency, p99 (ms)", &Figures::latency_p99_ms, 3, Target::kAtMostBestPeer, "≤ best peer"},
    {"CPU time per latency key (µs)", &Figures::cpu_per_key_us, 1, Target::kNone, ""},
    {"Paste (ms)", &Figures::paste_ms, 1, Target::kAtMostBestPeer, "≤ best peer"},
    {"Idle CPU (s)", &Figures::idle_cpu_s, 2, Target::kZero, "0.00"},
    {"Start-up to first frame (ms)", &Figures::startup_ms, 2, Target::kAtMostBestPeer, "≤ best peer"},
    {"Peak resident memory (KiB)", &Figures::peak_kib, 0, Target::kAtMostBestPeer, "≤ best peer"},
};

std::string Format(const std::optional<double>& value, int decimals) {
  if (!value) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

// The smaller of the peers' values (every figure is better when smaller).
std::optional<double> BestPeer(const std::vector<Figures>& figures, std::optional<double> Figures::*field) {
  std::optional<double> best;
  for (size_t i = 1; i < figures.size(); ++i) {
    const std::optional<double>& value = figures[i].*field;
    if (value && (!best || *value < *best)) best = value;
  }
  return best;
}

std::string Ratio(const std::optional<double>& ours, const std::optional<double>& best) {
  if (!ours || !best) return "n/a";
  if (*best == 0) return *ours == 0 ? "1.00" : "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *ours / *best);
  return text;
}

std::string Met(const RowSpec& row, const std::optional<double>& ours, const std::optional<double>& best) {
  if (row.target == Target::kNone) return "";
  if (!ours) return "no";
  // Compare what the table shows, so that a mark agrees with the figures.
  const double shown = std::stod(Format(ours, row.decimals));
  switch (row.target) {
    case Target::kNone: return "";
    case Target::kZero: return shown == 0 ? "yes" : "no";
    case Target::kAtMostTwoAndBestPeer:
      if (shown > 2) return "no";
      [[fallthrough]];
    case Target::kAtMostBestPeer:
      if (!best) return "n/a";
      return shown <= std::stod(Format(best, row.decimals)) ? "yes" : "no";
  }
  return "";
}

std::string MachineLine() {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::string cpu = "unknown CPU";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname name{};
  uname(&name);
  return std::string(date) + ", nproc " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + ", " + cpu + ", Linux " +
         name.release;
}

void PrintTable(const std::vector<Subject>& subjects, const std::vector<Figures>& figures, const Workload& work) {
  std::printf("Measured %s.\n\n", MachineLine().c_str());
  std::printf("| Figure | %s | %s | %s | ours / best peer | target | met |\n", subjects[0].name.c_str(),
              subjects[1].name.c_str(), subjects[2].name.c_str());
  std::printf("|---|---:|---:|---:|---:|---|---|\n");
  for (const RowSpec& row : kRows) {
    const std::optional<double> best = BestPeer(figures, row.field);
    const std::optional<double>& ours = figures[0].*row.field;
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.label, Format(ours, row.decimals).c_str(),
                Format(figures[1].*row.field, row.decimals).c_str(),
                Format(figures[2].*row.field, row.decimals).c_str(), Ratio(ours, best).c_str(), row.target_text,
                Met(row, ours, best).c_str());
  }
  std::printf(
      "\nBytes: %d digits typed one at a time. Latency: %d run(s) of %d keys, the median over all, the p99 of "
      "the best run. Paste: %d keys written at once, the median of %d paste(s). Idle CPU: over %d s. Start-up: "
      "the median of %d start(s). Peak memory: VmHWM after all of it.\n",
      work.typed_digits, work.latency_runs, work.latency_keys, work.paste_keys, work.pastes, work.idle_seconds,
      work.starts);
  for (size_t i = 0; i < subjects.size(); ++i) {
    if (!figures[i].problems.empty()) {
      std::printf("\n%s: %zu problem(s), first: %s\n", subjects[i].name.c_str(), figures[i].problems.size(),
                  figures[i].problems.front().substr(0, figures[i].problems.front().find('\n')).c_str());
    }
  }
}

void PrintKeyOutputs(const std::vector<Subject>& subjects, const std::vector<Figures>& figures) {
  for (size_t i = 0; i < subjects.size(); ++i) {
    std::printf("\nWhat %s wrote for each typed digit:\n\n", subjects[i].name.c_str());
    for (size_t key = 0; key < figures[i].key_outputs.size(); ++key) {
      const std::string& bytes = figures[i].key_outputs[key];
      std::printf("    %2zu: %3zu bytes  %s\n", key + 1, bytes.size(), Escaped(bytes).c_str());
    }
  }
}

// ---------------------------------------------------------------------------
// Command line

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: input_bench [--ours PATH] [--ours-prefix 'CMD ARGS'] [--only NAME,...] [--show-bytes] "
               "[--quick]\n"
               "  --ours PATH         our demonstration program (default: the one built with this benchmark)\n"
               "  --ours-prefix CMD   run ours under CMD, e.g. 'valgrind --tool=callgrind'\n"
               "  --only NAMES        measure only these of ours, whiptail, dialog\n"
               "  --show-bytes        also print what each typed digit made every program write\n"
               "  --quick             a short trial run with less work per figure\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  std::string ours = FI_BENCH_OURS;
  std::vector<std::string> prefix;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (arg == "--ours") {
      ours = value();
    } else if (arg == "--ours-prefix") {
      prefix = SplitWords(value());
    } else if (arg == "--only") {
      std::istringstream names(value());
      for (std::string name; std::getline(names, name, ',');) options.only.push_back(name);
    } else if (arg == "--show-bytes") {
      options.show_bytes = true;
    } else if (arg == "--quick") {
      options.work = Workload{20, 100, 1, 1000, 1, 1, 1};
    } else {
      Usage();
    }
  }
  options.ours_argv = prefix;
  options.ours_argv.push_back(ours);
  return options;
}

bool Selected(const Options& options, const std::string& name) {
  return options.only.empty() || std::find(options.only.begin(), options.only.end(), name) != options.only.end();
}

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  alarm(kWatchdogSeconds);  // the default action ends the run; the ptys close, the programs get SIGHUP
  const std::vector<Subject> all = MakeSubjects(options.ours_argv);
  std::vector<Figures> figures(all.size());
  std::vector<Subject> chosen;
  std::vector<size_t> index;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!Selected(options, all[i].name)) continue;
    if (all[i].argv.back().empty() || !Executable(all[i].argv.front())) {
      figures[i].problems.push_back("not found: " + (all[i].argv.back().empty() ? std::string("--ours PATH needed")
                                                                                  : all[i].argv.front()));
      Progress(all[i].name, figures[i].problems.back());
      continue;
    }
    chosen.push_back(all[i]);
    index.push_back(i);
  }
  std::vector<Figures> measured(chosen.size());
  Progress("all", "start-up, " + std::to_string(options.work.starts) + " rounds");
  RunStartups(chosen, options.work.starts, measured);
  RunSessions(chosen, options.work, measured);
  for (size_t i = 0; i < chosen.size(); ++i) figures[index[i]] = std::move(measured[i]);
  PrintTable(all, figures, options.work);
  if (options.show_bytes) PrintKeyOutputs(all, figures);
  return 0;
}

}  // namespace
}  // namespace fmtinput

int main(int argc, char** argv) { return fmtinput::Main(argc, argv); }
