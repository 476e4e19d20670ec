#include "bench/harness.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "bench/proc_stats.h"
#include "fmtinput/editor/field_editor.h"
#include "testing/pty_terminal.h"

namespace fmtinput::bench {

namespace {

// A latency key during which the program or the benchmark waited this long
// for a CPU was held up by other processes: it counts as disturbed.
constexpr double kDisturbedWaitNs = 100'000;

struct WaitOutcome {
  bool shown = false;   // the predicate held, and the output then settled
  double shown_ms = 0;  // from `start` to the output that made it hold
  size_t bytes = 0;     // output from the start of the wait until settled
};

// Pumps (writing what is still pending as fast as the pty takes it) until
// pred() holds and the output has been quiet for settle_ms, or until
// timeout_ms from `start`. The time is that of the read after which the
// predicate first held: the moment the screen showed it. on_pump runs after
// every read.
WaitOutcome PumpUntil(PtyTerminal& term, std::string_view pending, const std::function<bool()>& pred,
                      Clock::time_point start, size_t bytes_before, int timeout_ms, int settle_ms,
                      const std::function<void(Clock::time_point, bool output)>& on_pump = nullptr) {
  const Clock::time_point deadline = start + std::chrono::milliseconds(timeout_ms);
  const auto settle = std::chrono::milliseconds(settle_ms);
  Clock::time_point last_output = start;
  bool shown = false;
  Clock::time_point shown_at = start;
  for (;;) {
    const size_t seen = term.BytesReceived();
    const bool open = term.WriteAndPump(pending, pending.empty() ? 5 : 1);
    const Clock::time_point now = Clock::now();
    const bool output = term.BytesReceived() != seen;
    if (output) last_output = now;
    if (on_pump) on_pump(now, output);
    // The screen may pass through the state and leave it again (a redraw in
    // pieces): only a state that lasts until the output settles counts.
    if (!pending.empty() || !pred()) {
      shown = false;
    } else if (!shown) {
      shown = true;
      shown_at = now;
    }
    WaitOutcome outcome{shown, 0, term.BytesReceived() - bytes_before};
    if (shown) outcome.shown_ms = Millis(shown_at - start).count();
    if (shown && now - last_output >= settle) return outcome;
    if (now >= deadline || !open) {
      outcome.shown = false;
      return outcome;
    }
  }
}

// The kind of a mapping of /proc/PID/smaps, from its header line's path:
// the program's own binary (`exe`, /proc/PID/exe), libstdc++, libc, the heap,
// the stack, anonymous memory, or other (the loader, the vDSO, other
// libraries and files).
std::string MappingKind(const std::string& header, const std::string& exe) {
  const size_t slash = header.find('/');
  const std::string path = slash == std::string::npos ? "" : header.substr(slash);
  if (!exe.empty() && path == exe) return "binary";
  if (path.find("/libstdc++") != std::string::npos) return "libstdc++";
  if (path.find("/libc.so") != std::string::npos) return "libc";
  if (header.find("[heap]") != std::string::npos) return "heap";
  if (header.find("[stack]") != std::string::npos) return "stack";
  if (slash == std::string::npos && header.find('[') == std::string::npos) return "anonymous";
  return "other";
}

// The kB of each kind of mapping whose pages were referenced since the
// last clear (the `Referenced:` lines of /proc/PID/smaps); false when the
// process is gone.
bool AddReferenced(pid_t pid, std::map<std::string, double>& kib) {
  const std::string proc = "/proc/" + std::to_string(pid);
  char exe[4096];
  const ssize_t length = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
  const std::string exe_path = length > 0 ? std::string(exe, static_cast<size_t>(length)) : "";
  std::ifstream smaps(proc + "/smaps");
  if (!smaps) return false;
  std::string kind = "other";
  for (std::string line; std::getline(smaps, line);) {
    // A mapping's header starts with its address range, lower-case hex.
    const size_t dash = line.find('-');
    if (dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash) {
      kind = MappingKind(line, exe_path);
    } else if (line.rfind("Referenced:", 0) == 0) {
      kib[kind] += std::stod(line.substr(11));
    }
  }
  return true;
}

// Clears the referenced bits of every page of the process.
bool ClearReferenced(pid_t pid) {
  std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
  clear << "1";
  clear.flush();
  return static_cast<bool>(clear);
}

// A running program, its terminal and the model of its edit line. A session
// whose program misbehaved is broken: it takes no further part.
class Session {
 public:
  Session(const Subject& subject, Figures& figures)
      : subject_(subject), figures_(figures), model_(subject.make_model()) {}
  ~Session() { Quit(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& name() const { return subject_.name; }
  bool broken() const { return broken_; }

  // Starts the program; true once its first frame is complete. The time from
  // the start to that frame goes to *startup_ms.
  bool Start(double* startup_ms) {
    const Clock::time_point start = Clock::now();
    try {
      term_.Spawn(subject_.argv, kEnvironment);
    } catch (const std::exception& error) {
      Break(std::string("could not start: ") + error.what());
      return false;
    }
    const WaitOutcome frame = PumpUntil(
        term_, {}, [this] { return model_->FirstFrameShown(term_); }, start, 0, kFrameTimeoutMs, kSettleMs);
    if (!frame.shown) {
      Break("no complete first frame within " + std::to_string(kFrameTimeoutMs) + " ms; screen:\n" +
            term_.ScreenText());
      return false;
    }
    if (startup_ms != nullptr) *startup_ms = frame.shown_ms;
    return true;
  }

  // Types the subject's setup keys; false (and broken) when one is not shown.
  bool Prepare() {
    for (const std::string& key : subject_.setup_keys) {
      if (!Type(key, kSettleMs)) return false;
    }
    return true;
  }

  // Reads whatever output is there, without waiting.
  void Drain() { term_.Pump(0); }

  // Every byte the program wrote so far.
  std::string OutputSoFar() const { return term_.RawOutputSince(0); }

  // Idle CPU: BeginIdle, then (after waiting and draining) EndIdle.
  void BeginIdle() { idle_start_ = CpuTicks(term_.pid()); }
  void EndIdle() {
    const std::optional<long long> end = CpuTicks(term_.pid());
    if (!idle_start_ || !end) return Problem("the process went away while idle");
    figures_.idle_cpu_s = static_cast<double>(*end - *idle_start_) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Bytes written for each of `count` digits typed one at a time, and the
  // least each could have cost.
  void MeasureBytesPerKey(int count) {
    for (int i = 0; i < count && !broken_; ++i) {
      const size_t offset = term_.BytesReceived();
      const View before = model_->Expected();
      const std::optional<WaitOutcome> key = Type(Digit(i), kSettleMs);
      if (!key) return;
      figures_.key_bytes.push_back(static_cast<double>(key->bytes));
      figures_.key_bounds.push_back(LowerBound(before, model_->Expected()));
      figures_.key_outputs.push_back(term_.RawOutputSince(offset));
    }
  }

  // Bytes written for each key that moves to another field of a form.
  void MeasureMoves(const std::vector<std::string_view>& keys) {
    for (const std::string_view key : keys) {
      const size_t offset = term_.BytesReceived();
      const std::optional<WaitOutcome> move = Type(std::string(key), kSettleMs);
      if (!move) return;
      figures_.move_bytes.push_back(static_cast<double>(move->bytes));
      figures_.move_outputs.push_back(term_.RawOutputSince(offset));
    }
  }

  // Key number `index` of a latency round (digit, Backspace, digit, ...).
  void LatencyKey(int index) {
    if (round_keys_ == 0) round_cpu_start_ = RunNanoseconds(term_.pid());
    const std::string key = index % 2 == 0 ? Digit(index / 2) : std::string(kBackspaceKey);
    const std::optional<double> program_before = WaitNanoseconds(term_.pid());
    const std::optional<double> bench_before = WaitNanoseconds(0);
    std::optional<double> bench_at_shown;
    const std::optional<WaitOutcome> outcome = Type(key, kLatencySettleMs, &bench_at_shown);
    if (!outcome) return;
    const std::optional<double> program_after = WaitNanoseconds(term_.pid());
    figures_.latencies.push_back(outcome->shown_ms);
    ++round_keys_;
    if (program_before && bench_before && program_after && bench_at_shown &&
        *program_after - *program_before + *bench_at_shown - *bench_before < kDisturbedWaitNs) {
      figures_.undisturbed.push_back(outcome->shown_ms);
      round_undisturbed_.push_back(outcome->shown_ms);
    }
  }

  // Key number `index` of the latency keys, with the pages it touched
  // counted: the referenced bits cleared before it, and read once its
  // output has settled. A page of a shared library or file is marked
  // referenced for the whole page cache when any process touches it, so
  // the same span follows with no key, cleared and read the same way:
  // what the key touched is the difference. Not counted: a warm-up key.
  void TouchedKey(int index, bool counted) {
    if (broken_) return;
    const pid_t pid = term_.pid();
    if (counted && !ClearReferenced(pid)) return Break("could not clear the referenced bits of its pages");
    const std::string key = index % 2 == 0 ? Digit(index / 2) : std::string(kBackspaceKey);
    const Clock::time_point start = Clock::now();
    if (!Type(key, kLatencySettleMs) || !counted) return;
    const Clock::duration span = Clock::now() - start;
    if (!AddReferenced(pid, figures_.touched_kib)) return Break("its smaps could not be read");
    if (!ClearReferenced(pid)) return Break("could not clear the referenced bits of its pages");
    std::this_thread::sleep_for(span);
    Drain();
    if (!AddReferenced(pid, figures_.untouched_kib)) return Break("its smaps could not be read");
    ++figures_.touched_keys;
  }

  // Ends a latency round: its median, p99 and CPU per key are kept.
  void FinishLatencyRound() {
    if (broken_ || round_keys_ == 0) return;
    const std::vector<double> round(figures_.latencies.end() - static_cast<std::ptrdiff_t>(round_keys_),
                                    figures_.latencies.end());
    figures_.round_medians.push_back(Median(round));
    figures_.round_p99s.push_back(Quantile(round, 0.99));
    if (!round_undisturbed_.empty()) figures_.round_undisturbed_p99s.push_back(Quantile(round_undisturbed_, 0.99));
    round_undisturbed_.clear();
    const std::optional<double> end = RunNanoseconds(term_.pid());
    if (round_cpu_start_ && end) {
      figures_.round_cpu_us.push_back((*end - *round_cpu_start_) / 1000.0 / static_cast<double>(round_keys_));
    }
    round_keys_ = 0;
  }

  // Paste number `round`: `count` keys (PasteKeys) written as fast as the
  // pty takes them.
  void Paste(int round, int count) {
    if (broken_) return;
    const std::vector<std::string> keys = PasteKeys(round, count);
    const std::unique_ptr<LineModel> before = model_->Clone();
    std::string bytes;
    for (const std::string& key : keys) {
      model_->Apply(key);
      bytes += key;
    }
    if (SeenBefore(*before, keys, *model_)) Problem("the paste's last state is not unique: its time is unsure");

    const pid_t pid = term_.pid();
    const std::optional<double> writes_before = ProcField(pid, "io", "syscw");
    Memory peak{};
    Clock::time_point last_sample{};
    const Clock::time_point start = Clock::now();
    Clock::time_point last_output = start;
    double longest_gap = 0;
    bool done = false;
    const auto on_pump = [&](Clock::time_point now, bool output) {
      if (output && !done) {
        longest_gap = std::max(longest_gap, Millis(now - last_output).count());
        last_output = now;
      }
      if (now - last_sample >= std::chrono::milliseconds(kMemorySampleMs)) {
        last_sample = now;
        if (const std::optional<Memory> memory = ReadMemory(pid)) {
          peak.pss_kib = std::max(peak.pss_kib, memory->pss_kib);
          peak.anon_kib = std::max(peak.anon_kib, memory->anon_kib);
        }
      }
    };
    const size_t before_bytes = term_.BytesReceived();
    const WaitOutcome outcome = PumpUntil(
        term_, bytes,
        [&] {
          done = model_->ShownOn(term_);
          return done;
        },
        start, before_bytes, kPasteTimeoutMs, kSettleMs, on_pump);
    if (!outcome.shown) {
      return Break("the paste's end did not show within the time limit; screen:\n" + term_.ScreenText());
    }
    const std::optional<double> writes_after = ProcField(pid, "io", "syscw");
    figures_.paste_ms.push_back(outcome.shown_ms);
    figures_.paste_gap_ms.push_back(longest_gap);
    if (writes_before && writes_after) figures_.paste_frames.push_back(*writes_after - *writes_before);
    if (const std::optional<Memory> memory = ReadMemory(pid)) {
      peak.pss_kib = std::max(peak.pss_kib, memory->pss_kib);
      peak.anon_kib = std::max(peak.anon_kib, memory->anon_kib);
      figures_.pss_kib.push_back(peak.pss_kib);
      figures_.anon_kib.push_back(peak.anon_kib);
    }
    if (const std::optional<double> hwm = ProcField(pid, "status", "VmHWM")) figures_.hwm_kib.push_back(*hwm);
  }

  // Keys of one kind written at once, as a paste: the CPU time per key of
  // the whole, from before the write to the settled final screen. With no
  // frame and no wait per key, this is the editor's own work.
  void TimedPaste(const std::string& kind, const std::vector<std::string>& keys) {
    if (broken_) return;
    std::string bytes;
    for (const std::string& key : keys) {
      model_->Apply(key);
      bytes += key;
    }
    const std::optional<double> before = RunNanoseconds(term_.pid());
    const size_t output_before = term_.BytesReceived();
    const WaitOutcome outcome = PumpUntil(
        term_, bytes, [this] { return model_->ShownOn(term_); }, Clock::now(), output_before, kPasteTimeoutMs,
        kSettleMs);
    // Keys past the screen's right edge may change nothing shown: the
    // program counts as done once its CPU time stops growing.
    std::optional<double> after = RunNanoseconds(term_.pid());
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const std::optional<double> now = RunNanoseconds(term_.pid());
      if (now == after) break;
      after = now;
    }
    if (!outcome.shown) return Break("the paste of " + kind + " did not show; screen:\n" + term_.ScreenText());
    if (!before || !after) return;
    figures_.paste_key_cpu_us.emplace_back(kind, (*after - *before) / 1000.0 / static_cast<double>(keys.size()));
  }

  // One key whose CPU time is measured alone: read before it is typed and
  // once its output has settled, while the program waits for the next key.
  void TimedKey(const std::string& kind, std::string_view key) {
    if (broken_) return;
    const std::optional<double> before = RunNanoseconds(term_.pid());
    const std::optional<WaitOutcome> outcome = Type(std::string(key), kLatencySettleMs);
    const std::optional<double> after = RunNanoseconds(term_.pid());
    if (!outcome || !before || !after) return;
    figures_.key_cpu_us.emplace_back(kind, (*after - *before) / 1000.0);
  }

  // Ends the program with its quit keys (so that a profiler it runs under
  // writes its data); the terminal's destructor kills it if it has not ended
  // in time, or when it has none.
  void Quit() {
    if (quit_sent_ || broken_ || subject_.quit_keys.empty()) return;
    quit_sent_ = true;
    term_.Send(subject_.quit_keys);
    if (term_.WaitExit(kQuitTimeoutMs) == PtyTerminal::kTimedOut) Problem("did not end on its quit keys");
  }

 private:
  // Types one key; nothing (and the session broken) when the screen does not
  // show what the model expects, since the model is out of step from then on.
  // *bench_wait_at_shown gets this process's run-queue wait at the moment
  // the screen showed the key.
  std::optional<WaitOutcome> Type(const std::string& key, int settle_ms,
                                  std::optional<double>* bench_wait_at_shown = nullptr) {
    if (broken_) return std::nullopt;
    model_->Apply(key);
    const std::string sent = AsSent(key);
    const size_t before = term_.BytesReceived();
    const Clock::time_point start = Clock::now();
    bool was_shown = false;
    const auto shown = [&] {
      const bool now_shown = model_->ShownOn(term_);
      if (now_shown && !was_shown && bench_wait_at_shown != nullptr) *bench_wait_at_shown = WaitNanoseconds(0);
      was_shown = now_shown;
      return now_shown;
    };
    const WaitOutcome outcome = PumpUntil(term_, sent, shown, start, before, kKeyTimeoutMs, settle_ms);
    if (outcome.shown) return outcome;
    Break("key " + Escaped(key) + " not shown as expected; screen:\n" + term_.ScreenText());
    return std::nullopt;
  }

  // The bytes a terminal sends for `key`, given as CSI: an arrow key as SS3
  // (ESC O A) while the program has set application cursor keys (DECCKM,
  // ESC [ ? 1 h, which curses' keypad mode sends), as it is otherwise. A
  // curses program in that mode does not know the CSI form: dialog takes its
  // ESC for Cancel and ends.
  std::string AsSent(std::string_view key) {
    const bool arrow = key.size() == 3 && key.substr(0, 2) == "\x1b[" && key[2] >= 'A' && key[2] <= 'D';
    if (!arrow) return std::string(key);
    // Only the output not yet looked at, and a few bytes before it in case
    // a mode's sequence was split between two reads.
    constexpr size_t kOverlap = 5;
    const std::string output = term_.RawOutputSince(modes_seen_ > kOverlap ? modes_seen_ - kOverlap : 0);
    modes_seen_ = term_.BytesReceived();
    const size_t set = output.rfind("\x1b[?1h");
    const size_t reset = output.rfind("\x1b[?1l");
    if (set != std::string::npos && (reset == std::string::npos || set > reset)) application_keys_ = true;
    if (reset != std::string::npos && (set == std::string::npos || reset > set)) application_keys_ = false;
    return application_keys_ ? std::string("\x1bO") + key[2] : std::string(key);
  }

  // The keys of paste number `round`: ten Backspaces take the previous
  // paste's tail away again (so that every line stays short), digit/Backspace
  // pairs follow, and a tail of ten digits, counting down from a start that
  // differs from round to round, leaves a state that the screen shows only
  // when all keys are handled.
  static std::vector<std::string> PasteKeys(int round, int count) {
    constexpr int kTail = 10;
    std::vector<std::string> keys(kTail, std::string(kBackspaceKey));
    for (int i = 0; i < count - 2 * kTail; ++i) {
      keys.push_back(i % 2 == 0 ? Digit(i / 2) : std::string(kBackspaceKey));
    }
    for (int i = kTail - 1; i >= 0; --i) keys.push_back(Digit(i + round));
    return keys;
  }

  // True when one of the states before the last key already looked like `end`.
  static bool SeenBefore(const LineModel& start, const std::vector<std::string>& keys, const LineModel& end) {
    const std::unique_ptr<LineModel> model = start.Clone();
    const View last = end.Expected();
    if (model->Expected() == last) return true;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      model->Apply(keys[i]);
      if (model->Expected() == last) return true;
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
  bool quit_sent_ = false;
  std::optional<long long> idle_start_;
  size_t round_keys_ = 0;
  std::vector<double> round_undisturbed_;
  std::optional<double> round_cpu_start_;
  size_t modes_seen_ = 0;  // output up to here looked at for the cursor keys' mode
  bool application_keys_ = false;
};

using Sessions = std::vector<std::unique_ptr<Session>>;

// Starts a fresh session of each subject; the ones that start take part.
Sessions StartSessions(const std::vector<const Subject*>& subjects, FigureBook& book) {
  Sessions sessions;
  for (const Subject* subject : subjects) {
    auto session = std::make_unique<Session>(*subject, book[subject->name]);
    if (session->Start(nullptr) && session->Prepare()) sessions.push_back(std::move(session));
  }
  return sessions;
}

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

}  // namespace

void Progress(const std::string& subject, const std::string& what) {
  std::fprintf(stderr, "[%s] %s\n", subject.c_str(), what.c_str());
}

bool Executable(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    dir += '/';
    dir += program;
    if (access(dir.c_str(), X_OK) == 0) return true;
  }
  return false;
}

namespace {

std::vector<const Subject*> CommandLineSubjects(const SubjectSet& set) {
  return {&set.prompt, &set.whiptail_prompt, &set.dialog_prompt, &set.bash_prompt, &set.form, &set.dialog_form};
}

// The floor of `subject`'s start-up: the stub writing the first frame the
// subject wrote, as soon as it runs. The cursor-position query our programs
// make before drawing inline is left out: the floor waits for nothing.
// Nothing when the subject did not start (its problem is in the book).
std::optional<Subject> StartupFloor(const Subject& subject, const Subject& stub, FigureBook& book) {
  Session session(subject, book[subject.name]);
  if (!session.Start(nullptr)) return std::nullopt;
  std::string frame = session.OutputSoFar();
  static constexpr std::string_view kAskCursor = "\x1b[6n";
  for (size_t at = frame.find(kAskCursor); at != std::string::npos; at = frame.find(kAskCursor, at)) {
    frame.erase(at, kAskCursor.size());
  }
  return Subject{FloorName(subject), {stub.argv.front(), "--frame", frame}, subject.make_model, ""};
}

}  // namespace

// Start-up times, the programs' starts interleaved start by start.
void RunStartups(const std::vector<const Subject*>& subjects, int starts, FigureBook& book) {
  for (int start = 0; start < starts; ++start) {
    for (const Subject* subject : subjects) {
      double startup_ms = 0;
      Session session(*subject, book[subject->name]);
      if (session.Start(&startup_ms)) book[subject->name].startups.push_back(startup_ms);
    }
  }
}

// One round in fresh processes: the latency keys interleaved key by key,
// then one paste each. The first round also measures the bytes of typed
// keys and the idle CPU, with the demonstration beside the others.
void RunRound(const SubjectSet& set, const Workload& work, int round, FigureBook& book) {
  const std::vector<const Subject*> subjects = {&set.ours,   &set.phone, &set.probe, &set.demo, &set.whiptail,
                                                &set.dialog, &set.bash,  &set.floor, &set.stub};
  const auto typed_into = [&set](const Session& session) {
    return session.name() != set.floor.name && session.name() != set.stub.name;
  };
  Sessions sessions = StartSessions(subjects, book);
  if (round == 0) {
    Progress("all", "idle for " + std::to_string(work.idle_seconds) + " s");
    MeasureIdle(sessions, work.idle_seconds);
    Progress("all", "typing " + std::to_string(work.typed_digits) + " digits");
    for (auto& session : sessions) {
      if (typed_into(*session)) session->MeasureBytesPerKey(work.typed_digits);
    }
    // Typing went on past the peers' initial value: fresh processes again,
    // so that every round starts from the same screen.
    sessions.clear();
    sessions = StartSessions(subjects, book);
  }
  Progress("all", "round " + std::to_string(round + 1) + ": " + std::to_string(work.latency_keys) + " latency keys");
  for (int key = 0; key < work.latency_keys; ++key) {
    for (auto& session : sessions) session->LatencyKey(key);
  }
  for (auto& session : sessions) session->FinishLatencyRound();
  Progress("all", "round " + std::to_string(round + 1) + ": a paste of " + std::to_string(work.paste_keys) + " keys");
  for (auto& session : sessions) {
    const std::string& name = session->name();
    if (name == set.ours.name || name == set.whiptail.name || name == set.dialog.name) {
      session->Paste(round, work.paste_keys);
    }
  }
}

// The floors are recorded first, then everything starts in turn.
void RunCommandLineStartups(const SubjectSet& set, int starts, FigureBook& book) {
  const std::vector<const Subject*> subjects = CommandLineSubjects(set);
  std::vector<Subject> floors;
  for (const Subject* subject : {&set.prompt, &set.form}) {
    if (std::optional<Subject> floor = StartupFloor(*subject, set.stub, book)) floors.push_back(std::move(*floor));
  }
  std::vector<const Subject*> starting = subjects;
  for (const Subject& floor : floors) starting.push_back(&floor);
  Progress("formatted-input", "start-up, " + std::to_string(starts) + " starts");
  RunStartups(starting, starts, book);
}

// formatted-input against the peers' empty boxes: the start-ups interleaved
// start by start, then all five programs waiting in their fields at once
// (idle CPU), then digits typed into each one's (first) field, and in the
// two forms the moves to the next field and back.
void RunCommandLine(const SubjectSet& set, const Workload& work, FigureBook& book) {
  RunCommandLineStartups(set, work.Starts(), book);
  const std::vector<const Subject*> subjects = CommandLineSubjects(set);
  Sessions sessions = StartSessions(subjects, book);
  Progress("formatted-input", "idle for " + std::to_string(work.cli_idle_seconds) + " s");
  MeasureIdle(sessions, work.cli_idle_seconds);
  Progress("formatted-input", "typing " + std::to_string(work.typed_digits) + " digits, then moving between fields");
  for (auto& session : sessions) session->MeasureBytesPerKey(work.typed_digits);
  for (auto& session : sessions) {
    if (session->name() == set.form.name) session->MeasureMoves(FormMoves(kFormNext));
    if (session->name() == set.dialog_form.name) session->MeasureMoves(FormMoves(kDialogFormNext));
  }
}

void RunPagesTouched(const std::vector<const Subject*>& subjects, const Workload& work, FigureBook& book) {
  Progress("all", "pages touched by " + std::to_string(work.touch_keys) + " keys");
  Sessions sessions = StartSessions(subjects, book);
  // The first keys bring in what the first key of a session needs once
  // (its code paths, the heap's first growth): they are not counted.
  for (int key = 0; key < 2 * work.touch_keys; ++key) {
    for (auto& session : sessions) session->TouchedKey(key, key >= work.touch_keys);
  }
}

void RunFormMoves(const SubjectSet& set, const Workload& work, FigureBook& book) {
  Progress("formatted-input",
           "moves between fields, " + std::to_string(kFewFields) + " and " + std::to_string(kManyFields) + " fields");
  Sessions sessions = StartSessions({&set.few_fields, &set.many_fields}, book);
  if (sessions.size() != 2) return;
  for (auto& session : sessions) book[session->name()].first_frame_bytes = session->OutputSoFar().size();
  for (int i = 0; i < work.move_repeats; ++i) {
    for (const std::string_view key : {kFormNext, kFormPrevious}) {
      for (size_t s = 0; s < sessions.size(); ++s) {
        sessions[(s + static_cast<size_t>(i)) % sessions.size()]->TimedKey("move", key);
      }
    }
  }
  sessions[1]->MeasureMoves(std::vector<std::string_view>(static_cast<size_t>(work.scroll_moves), kFormNext));
}

const std::vector<std::string>& MappingKinds() {
  static const std::vector<std::string> kinds = {"binary", "libstdc++", "libc", "heap", "stack", "anonymous", "other"};
  return kinds;
}

// Keys of every kind into the widest format and into a field of its make,
// each one's CPU time alone. The fields take every key in turn, the one
// that goes first changing from key to key, so that what the machine does
// meanwhile (another process's work, a change of clock) falls on both
// alike: the width's cost is the difference of two figures that each swing
// by more than it.
void RunLongFormats(const std::vector<const Subject*>& subjects, const Workload& work, FigureBook& book) {
  for (const Subject* subject : subjects) Progress(subject->name, "keys of every kind into its format, each alone");
  Sessions sessions = StartSessions(subjects, book);
  if (sessions.empty()) return;
  int step = 0;
  const auto each = [&](const auto& act) {
    for (size_t i = 0; i < sessions.size(); ++i) act(*sessions[(i + static_cast<size_t>(step)) % sessions.size()]);
    ++step;
  };
  const auto timed = [&](const std::string& kind, std::string_view key) {
    each([&](Session& session) { session.TimedKey(kind, key); });
  };
  const auto repeat = [&](const std::string& kind, std::string_view key) {
    for (int i = 0; i < work.long_repeats; ++i) timed(kind, key);
  };
  const auto digits = [&](const std::string& kind) {
    for (int i = 0; i < work.long_repeats; ++i) timed(kind, Digit(i));
  };
  // The keys the script below moves and switches modes with come in a
  // few each; a median of so few swings by more than the mark. They get as
  // many of their own: End and Home in turn, ending at Home, and Ins an
  // even number of times, ending in overtype.
  for (int i = 0; i < work.long_repeats; ++i) timed("Home, End", i % 2 == 0 ? kEndKey : kHomeKey);
  timed("Home, End", kHomeKey);
  for (int i = 0; i < 2 * ((work.long_repeats + 1) / 2); ++i) timed("Ins", kInsKey);
  // The eighth digit leaves the cursor before the run of 16,000 literals.
  digits("typed, overtype");
  timed("Home, End", kHomeKey);
  repeat("Right", kRightKey);
  timed("Home, End", kHomeKey);
  timed("Ins", kInsKey);
  digits("typed, insert (all behind re-packed)");
  timed("Home, End", kHomeKey);
  repeat("Del (all behind re-packed)", kDelKey);
  timed("Ins", kInsKey);
  timed("Home, End", kEndKey);
  repeat("Left", kLeftKey);
  repeat("Backspace", kBackspaceKey);
  digits("typed, overtype");
  timed("Home, End", kEndKey);
  timed("Ins", kInsKey);
  digits("typed, insert at the last placeholder (bell)");

  // The same kinds of key, each in a paste of its own.
  const auto keys = [&](std::string_view key) {
    return std::vector<std::string>(static_cast<size_t>(work.long_paste_keys), std::string(key));
  };
  std::vector<std::string> typed;
  typed.reserve(static_cast<size_t>(work.long_paste_keys));
  for (int i = 0; i < work.long_paste_keys; ++i) typed.push_back(Digit(i));
  const auto pasted = [&](const std::string& kind, const std::vector<std::string>& paste) {
    each([&](Session& session) { session.TimedPaste(kind, paste); });
  };
  timed("Ins", kInsKey);  // back to overtype
  timed("Home, End", kHomeKey);
  pasted("typed, overtype", typed);
  timed("Home, End", kHomeKey);
  pasted("Right", keys(kRightKey));
  pasted("Left", keys(kLeftKey));
  timed("Home, End", kHomeKey);
  timed("Ins", kInsKey);
  pasted("typed, insert (all behind re-packed)", typed);
  timed("Home, End", kHomeKey);
  pasted("Del (all behind re-packed)", keys(kDelKey));
  timed("Home, End", kEndKey);
  pasted("Backspace", keys(kBackspaceKey));
}

}  // namespace fmtinput::bench
