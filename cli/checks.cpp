#include "cli/checks.h"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <regex.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

extern char** environ;

namespace fmtinput::cli {

namespace {

constexpr const char* kNotADate = "not a date";
constexpr const char* kIncompleteDate = "not a complete date";
constexpr const char* kNotANumber = "not a number";
constexpr const char* kNoMatch = "not in the expected form";

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

// A placeholder that takes a digit: the digit classes and the free ones. The
// letter, Y/N and space-only classes never hold one.
bool HoldsDigit(char32_t c) { return c != '@' && c != '*' && c != '~'; }

bool IsLiteralCode(char32_t c) { return c < 128 && IsLiteralChar(static_cast<char>(c)); }

// The sizes of the runs of placeholders between the format's literals.
std::vector<size_t> PlaceholderGroups(std::string_view format) {
  const std::optional<std::u32string> chars = DecodeUtf8(format);
  if (!chars) throw CheckError("the format is not UTF-8");
  std::vector<size_t> groups;
  bool in_group = false;
  for (const char32_t c : *chars) {
    if (IsLiteralCode(c)) {
      in_group = false;
      continue;
    }
    if (!HoldsDigit(c)) {
      throw CheckError("the format's '" + EncodeUtf8(std::u32string(1, c)) +
                       "' positions cannot hold a digit");
    }
    if (!in_group) groups.push_back(0);
    in_group = true;
    ++groups.back();
  }
  return groups;
}

void NeedDigits(const char* part, size_t given, size_t wanted, size_t or_wanted = 0) {
  if (given == wanted || given == or_wanted) return;
  std::string want = std::to_string(wanted);
  if (or_wanted != 0) want += " or " + std::to_string(or_wanted);
  throw CheckError(std::string("the ") + part + " needs " + want +
                   " positions; the format gives it " + std::to_string(given));
}

bool IsLeapYear(int year, size_t digits) {
  if (digits == 2) return year % 4 == 0;  // read as 2000-2099
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year, size_t year_digits) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year, year_digits)) return 29;
  return kDays[static_cast<size_t>(month - 1)];
}

const char* MonthName(int month) {
  static constexpr std::array<const char*, 12> kNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return kNames[static_cast<size_t>(month - 1)];
}

// The digits of the data, or nullopt with why not in `error`.
std::optional<std::string> DateDigits(std::string_view data, size_t wanted, std::string& error) {
  std::string digits;
  for (const char c : data) {
    if (c == '.') continue;  // a literal of the format kept in the data
    if (c == ' ') {
      error = kIncompleteDate;
      return std::nullopt;
    }
    if (c < '0' || c > '9') {
      error = kNotADate;
      return std::nullopt;
    }
    digits.push_back(c);
  }
  if (digits.size() != wanted) {
    error = kIncompleteDate;
    return std::nullopt;
  }
  return digits;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int CompareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.integer.size() != b.integer.size()) return a.integer.size() < b.integer.size() ? -1 : 1;
  if (const int by_integer = a.integer.compare(b.integer); by_integer != 0) return by_integer;
  return a.fraction.compare(b.fraction);  // no trailing zeros: text order is number order
}

// ---------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------

// The C locale for the while: regcomp and regexec then read bytes, as the
// documentation of --pattern says, whatever LANG and LC_ALL hold.
class CLocale {
 public:
  CLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(c_);
  }
  ~CLocale() {
    if (c_ == static_cast<locale_t>(nullptr)) return;
    uselocale(previous_);
    freelocale(c_);
  }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  locale_t c_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

struct CompiledRegex {
  regex_t regex{};
  bool compiled = false;
  CompiledRegex() = default;
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;
  ~CompiledRegex() {
    if (compiled) regfree(&regex);
  }
};

// Compiles `regex` into `into`; throws CheckError with regerror's text.
void Compile(const std::string& regex, CompiledRegex& into) {
  const int code = regcomp(&into.regex, regex.c_str(), REG_EXTENDED);
  if (code == 0) {
    into.compiled = true;
    return;
  }
  std::array<char, 256> text{};
  regerror(code, &into.regex, text.data(), text.size());
  throw CheckError(text.data());
}

// The C library's regcomp writes every counted repetition out in full (a
// copy of a{2,5}'s 'a' for each count, and a group repeated inside a group
// repeated is written out count times count) and then works on the closures
// of what it wrote, so that what it costs grows faster than the written-out
// size. PatternMeasure walks an extended expression as regcomp reads it and
// adds that size up, saturating far above the limit; it also tracks how
// deep groups nest, since regcomp's parser recurses once per group. What
// it cannot read (an unmatched bracket, a stray brace) it counts as one
// character and leaves for regcomp to judge.
class PatternMeasure {
 public:
  explicit PatternMeasure(std::string_view regex) : regex_(regex) { levels_.emplace_back(); }

  // Throws CheckError when the expression is beyond a bound.
  void Check() {
    if (regex_.size() > kMaxPatternBytes)
      throw CheckError("longer than " + std::to_string(kMaxPatternBytes) + " bytes");
    while (at_ < regex_.size()) Step();
    while (levels_.size() > 1) CloseGroup();  // regcomp refuses it; the size is still counted
    if (EndBranch(levels_.back()) > kMaxPatternSize) {
      throw CheckError("too large once its repetitions are written out (more than " +
                       std::to_string(kMaxPatternSize) + " elements)");
    }
  }

 private:
  struct Level {
    uint64_t branches = 0;  // the alternatives already ended, with their '|'
    uint64_t sequence = 0;  // the items of this alternative before the last
    uint64_t last = 0;      // the last item, which a repetition applies to
  };

  static uint64_t Saturate(uint64_t size) { return std::min<uint64_t>(size, 1U << 30); }

  static uint64_t EndBranch(Level& level) {
    return Saturate(level.branches + level.sequence + level.last);
  }

  void Item(uint64_t size) {
    Level& level = levels_.back();
    level.sequence = Saturate(level.sequence + level.last);
    level.last = size;
  }

  void Repeat(uint64_t copies) {
    Level& level = levels_.back();
    if (level.last == 0) level.last = 1;  // a repetition of nothing: regcomp judges it
    level.last = Saturate(level.last * std::max<uint64_t>(copies, 1) + 1);
  }

  void OpenGroup() {
    if (levels_.size() > kMaxPatternDepth)
      throw CheckError("groups nested deeper than " + std::to_string(kMaxPatternDepth));
    levels_.emplace_back();
  }

  void CloseGroup() {
    Level inner = levels_.back();
    levels_.pop_back();
    Item(Saturate(EndBranch(inner) + 1));
  }

  void Step() {
    const char c = regex_[at_++];
    switch (c) {
      case '\\': Escaped(); break;
      case '[': Bracket(); break;
      case '(': OpenGroup(); break;
      case ')':
        if (levels_.size() > 1)
          CloseGroup();
        else
          Item(1);
        break;
      case '|': {
        Level& level = levels_.back();
        level.branches = Saturate(EndBranch(level) + 1);
        level.sequence = level.last = 0;
        break;
      }
      case '*':
      case '?': Repeat(1); break;
      case '+': Repeat(2); break;  // regcomp writes a+ as aa*
      case '{': Interval(); break;
      default: Item(1); break;
    }
  }

  void Escaped() {
    if (at_ < regex_.size() && regex_[at_] >= '1' && regex_[at_] <= '9')
      throw CheckError("back-references (\\1 to \\9) are not taken");
    if (at_ < regex_.size()) ++at_;
    Item(1);
  }

  // [...], with ']' first taken as itself and [:class:], [=e=], [.c.] inside.
  void Bracket() {
    size_t i = at_;
    if (i < regex_.size() && regex_[i] == '^') ++i;
    if (i < regex_.size() && regex_[i] == ']') ++i;
    while (i < regex_.size() && regex_[i] != ']') {
      const char open = regex_[i];
      if (open == '[' && i + 1 < regex_.size() &&
          (regex_[i + 1] == ':' || regex_[i + 1] == '=' || regex_[i + 1] == '.')) {
        const size_t close = regex_.find(std::string{regex_[i + 1], ']'}, i + 2);
        if (close == std::string_view::npos) break;
        i = close + 2;
        continue;
      }
      ++i;
    }
    if (i < regex_.size()) at_ = i + 1;  // else unmatched: regcomp says so
    Item(1);
  }

  // {m}, {m,} or {m,n}: written out n times (m + 1 when open); anything
  // else after a '{' is left to regcomp.
  void Interval() {
    const auto number = [this](size_t& i) {
      uint64_t value = 0;
      const size_t first = i;
      while (i < regex_.size() && regex_[i] >= '0' && regex_[i] <= '9')
        value = Saturate(value * 10 + static_cast<uint64_t>(regex_[i++] - '0'));
      return i > first ? std::optional<uint64_t>(value) : std::nullopt;
    };
    size_t i = at_;
    const std::optional<uint64_t> low = number(i);
    std::optional<uint64_t> high = low;
    if (i < regex_.size() && regex_[i] == ',') {
      ++i;
      high = number(i);
      if (!high && low) high = *low + 1;
    }
    if (!low || i >= regex_.size() || regex_[i] != '}') {
      Item(1);
      return;
    }
    at_ = i + 1;
    Repeat(*high);
  }

  std::string_view regex_;
  size_t at_ = 0;
  std::vector<Level> levels_;
};

// At most `bytes` of `text`, cut before a UTF-8 character that would not
// fit whole, with "..." when cut.
std::string Quoted(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

// ---------------------------------------------------------------------------
// Running a command
// ---------------------------------------------------------------------------

// What one stream of the command keeps: enough for its first line.
constexpr size_t kKeptOutput = 4096;

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// The descriptor moved to 3 or above (close-on-exec), so that the child's
// dup2 onto 0, 1 or 2 always makes a new descriptor, which exec keeps.
int AboveStandard(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// A pipe whose ends close on exec; `ours` (0 the read end, 1 the write end)
// is made non-blocking, the child's end stays blocking as programs expect.
bool MakePipe(Descriptor& read_end, Descriptor& write_end, int ours) {
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC) != 0) return false;
  read_end.Reset(AboveStandard(fds[0]));
  write_end.Reset(AboveStandard(fds[1]));
  if (!read_end.open() || !write_end.open()) return false;
  const int fd = ours == 0 ? read_end.get() : write_end.get();
  return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

// SIGPIPE blocked for the while: a command that exits without reading its
// input makes our write fail with EPIPE instead of ending this program (the
// terminal console would hand the terminal back and die). A SIGPIPE that
// the write raised is taken off again before the mask is restored.
class NoBrokenPipeSignal {
 public:
  NoBrokenPipeSignal() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~NoBrokenPipeSignal() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
  NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t saved_{};
  bool was_pending_ = false;
};

// SIGCHLD at its default for the while: when it is ignored (inherited from
// a caller), children are reaped by the system and their status is lost.
class ChildStatusKept {
 public:
  ChildStatusKept() {
    if (sigaction(SIGCHLD, nullptr, &saved_) != 0) return;
    if ((saved_.sa_flags & SA_SIGINFO) != 0 || saved_.sa_handler != SIG_IGN) return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    changed_ = sigaction(SIGCHLD, &standard, nullptr) == 0;
  }
  ~ChildStatusKept() {
    if (changed_) sigaction(SIGCHLD, &saved_, nullptr);
  }
  ChildStatusKept(const ChildStatusKept&) = delete;
  ChildStatusKept& operator=(const ChildStatusKept&) = delete;

 private:
  struct sigaction saved_ {};
  bool changed_ = false;
};

// This process's environment with the value and the name set.
std::vector<std::string> CheckEnvironment(const std::string& value, const std::string& name) {
  const std::string value_key = "FORMATTED_INPUT_VALUE=";
  const std::string name_key = "FORMATTED_INPUT_NAME=";
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(value_key) || text.starts_with(name_key)) continue;
    entries.emplace_back(text);
  }
  entries.push_back(value_key + value);
  entries.push_back(name_key + name);
  return entries;
}

// The command's side of the pipes and how it is started: a session of its
// own, every signal at its default and none blocked, only 0-2 open.
class Spawn {
 public:
  Spawn() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  // Starts the command; 0 or the error number.
  int Start(pid_t& pid, const std::string& command, std::vector<std::string> environment,
            const std::array<int, 3>& stdio) {
    for (int fd = 0; fd < 3; ++fd)
      posix_spawn_file_actions_adddup2(&actions_, stdio[static_cast<size_t>(fd)], fd);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string shell = "sh";
    std::string flag = "-c";
    std::string text = command;
    std::array<char*, 4> argv = {shell.data(), flag.data(), text.data(), nullptr};
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    return posix_spawn(&pid, "/bin/sh", &actions_, &attributes_, argv.data(), envp.data());
  }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// ---------------------------------------------------------------------------
// Ending a check's process group
// ---------------------------------------------------------------------------

long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Ends the process group that `leader` leads (the check's session; the
// leader still this process's child to reap): SIGTERM to every process of
// it, up to kCheckGrace for all of them to end, the leader reaped into
// `status` meanwhile, then SIGKILL to whatever is left, and the leader
// reaped. The group's number is sent to only while the leader, reaped or
// not, or another of the group holds it, so never to a stranger's group.
// Async-signal-safe: the signal handlers below call it.
void EndGroup(pid_t leader, int& status) {
  kill(-leader, SIGTERM);
  const long deadline = MonotonicMs() + kCheckGrace.count();
  bool reaped = false;
  for (;;) {
    if (!reaped) {
      const pid_t done = waitpid(leader, &status, WNOHANG);
      reaped = done == leader || (done < 0 && errno == ECHILD);
    }
    if (reaped && kill(-leader, 0) != 0) return;  // the whole group is gone
    if (MonotonicMs() >= deadline) break;
    poll(nullptr, 0, 5);
  }
  kill(-leader, SIGKILL);
  while (!reaped && waitpid(leader, &status, 0) < 0 && errno == EINTR) {
  }
}

// The signals that end this program: those the terminal console hands the
// terminal back on, and the faults.
constexpr int kProgramEndingSignals[] = {
    SIGINT,  SIGTERM, SIGQUIT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGXFSZ, SIGIO,   SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT, SIGTRAP,   SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
};

// While a check runs, the handler of each such signal, found before ours.
struct CheckSignals {
  volatile sig_atomic_t leader = 0;  // the check's; 0 before it started
  std::array<struct sigaction, NSIG> before{};
  std::array<bool, NSIG> installed{};
};
CheckSignals g_check;

// A signal that ends this program while a check runs: the check's group
// gets SIGTERM at once; then what the signal did before (the terminal
// console hands the terminal back and raises it again, to act when this
// returns; or its default, raised the same way); then the group is given
// its grace and killed. The signal is blocked meanwhile, so the program
// ends only once the check's group is gone.
void OnSignalDuringCheck(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  const pid_t leader = g_check.leader;
  if (leader > 0) kill(-leader, SIGTERM);
  const struct sigaction& before = g_check.before[static_cast<size_t>(sig)];
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(sig, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    sigaction(sig, &before, nullptr);
    raise(sig);
  } else if (before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  }
  if (leader > 0) {
    int status = 0;
    EndGroup(leader, status);
    g_check.leader = 0;
  }
  errno = saved_errno;
}

// For its lifetime, a signal that ends this program ends the check that
// Watch names first. One that is ignored stays ignored, and ends nothing.
class CheckEndsWithProgram {
 public:
  CheckEndsWithProgram() {
    const Blocked blocked;
    for (const int sig : kProgramEndingSignals) Install(sig);
  }
  ~CheckEndsWithProgram() {
    const Blocked blocked;
    for (size_t sig = 1; sig < g_check.installed.size(); ++sig) {
      if (!g_check.installed[sig]) continue;
      sigaction(static_cast<int>(sig), &g_check.before[sig], nullptr);
      g_check.installed[sig] = false;
    }
    g_check.leader = 0;
  }
  CheckEndsWithProgram(const CheckEndsWithProgram&) = delete;
  CheckEndsWithProgram& operator=(const CheckEndsWithProgram&) = delete;

  void Watch(pid_t leader) { g_check.leader = leader; }

 private:
  // Every signal blocked, so that no handler runs with `before` half set.
  class Blocked {
   public:
    Blocked() {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~Blocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

   private:
    sigset_t saved_{};
  };

  static void Install(int sig) {
    const auto index = static_cast<size_t>(sig);
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
    struct sigaction ours {};
    ours.sa_sigaction = &OnSignalDuringCheck;
    sigfillset(&ours.sa_mask);
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    g_check.before[index] = before;
    g_check.installed[index] = sigaction(sig, &ours, nullptr) == 0;
  }
};

// One run of a command: the value going in, the output coming out.
class CheckRun {
 public:
  explicit CheckRun(std::string input) : input_(std::move(input)) {}
  // Whatever way the run is left, the command does not outlive it.
  ~CheckRun() {
    if (pid_ > 0 && !ended_) EndGroup(pid_, status_);
  }
  CheckRun(const CheckRun&) = delete;
  CheckRun& operator=(const CheckRun&) = delete;

  // Starts the command; "" or why it could not be.
  std::string Start(const std::string& command, const std::string& value, const std::string& name);
  // Feeds and reads until the command ends or the time is up; false then.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Ends the command and every process of its group (see EndGroup).
  void Kill();
  pid_t pid() const { return pid_; }
  int status() const { return status_; }
  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

 private:
  void Feed();
  static void Drain(Descriptor& fd, std::string& text);
  bool Ended();
  int PollOnce(std::chrono::milliseconds left);

  std::string input_;
  size_t written_ = 0;
  Descriptor in_, out_, err_, process_;
  std::string out_text_, err_text_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;  // reaped, its group ended
};

std::string CheckRun::Start(const std::string& command, const std::string& value,
                            const std::string& name) {
  Descriptor child_in, child_out, child_err;
  if (!MakePipe(child_in, in_, 1) || !MakePipe(out_, child_out, 0) ||
      !MakePipe(err_, child_err, 0)) {
    return std::string("the check could not be run: ") + std::strerror(errno);
  }
  Spawn spawn;
  const int error = spawn.Start(pid_, command, CheckEnvironment(value, name),
                                {child_in.get(), child_out.get(), child_err.get()});
  if (error != 0) {
    pid_ = -1;
    return std::string("the check could not be run: ") + std::strerror(error);
  }
  // A descriptor that becomes readable when the command ends, where the
  // kernel has them; otherwise the wait below looks every few milliseconds.
  process_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  return {};
}

void CheckRun::Feed() {
  while (in_.open() && written_ < input_.size()) {
    const ssize_t done = write(in_.get(), input_.data() + written_, input_.size() - written_);
    if (done > 0) {
      written_ += static_cast<size_t>(done);
    } else if (done < 0 && errno == EINTR) {
      continue;
    } else if (done < 0 && errno == EAGAIN) {
      return;
    } else {
      in_.Close();  // EPIPE: the command does not read its input
    }
  }
  in_.Close();  // all written: the command sees the end of its input
}

void CheckRun::Drain(Descriptor& fd, std::string& text) {
  std::array<char, 4096> buffer{};
  while (fd.open()) {
    const ssize_t got = read(fd.get(), buffer.data(), buffer.size());
    if (got > 0) {
      const size_t room = kKeptOutput - std::min(kKeptOutput, text.size());
      text.append(buffer.data(), std::min(room, static_cast<size_t>(got)));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return;
    } else {
      fd.Close();
    }
  }
}

// Once the command has exited, what it left in its group is ended too (a
// process it started in the background); it is looked at without reaping
// it, so that its group's number stays its own until then.
bool CheckRun::Ended() {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno == EINTR) return false;
    status_ = -1;  // gone without a status (ECHILD): refused as a failure
    ended_ = true;
    return true;
  }
  if (info.si_pid != pid_) return false;
  EndGroup(pid_, status_);
  ended_ = true;
  return true;
}

int CheckRun::PollOnce(std::chrono::milliseconds left) {
  std::array<pollfd, 4> fds{};
  size_t count = 0;
  if (in_.open()) fds[count++] = {in_.get(), POLLOUT, 0};
  if (out_.open()) fds[count++] = {out_.get(), POLLIN, 0};
  if (err_.open()) fds[count++] = {err_.get(), POLLIN, 0};
  if (process_.open()) fds[count++] = {process_.get(), POLLIN, 0};
  auto wait = std::max<std::chrono::milliseconds::rep>(left.count(), 1);
  if (!process_.open()) wait = std::min<std::chrono::milliseconds::rep>(wait, 10);
  return poll(fds.data(), count, static_cast<int>(wait));
}

bool CheckRun::WaitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Feed();
  for (;;) {
    if (Ended()) break;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    PollOnce(left);
    Feed();
    Drain(out_, out_text_);
    Drain(err_, err_text_);
  }
  // What it wrote before it ended is in the pipes; a process it left behind
  // may hold them open, so only what is there is read.
  Drain(out_, out_text_);
  Drain(err_, err_text_);
  return true;
}

void CheckRun::Kill() {
  EndGroup(pid_, status_);
  ended_ = true;
}

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

std::string Seconds(std::chrono::milliseconds time) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", static_cast<double>(time.count()) / 1000.0);
  return text.data();
}

// True when the line, as written or as shown, holds the secret.
bool Holds(const std::string& line, const std::string& shown, const std::string& secret) {
  return !secret.empty() &&
         (line.find(secret) != std::string::npos || shown.find(secret) != std::string::npos);
}

// The verdict of the run; a message that holds `secret` (when not empty)
// is not shown.
std::string Verdict(const CheckRun& run, const std::string& secret) {
  const int status = run.status();
  if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string line = FirstLine(run.out());
  std::string message = ShowableLine(line);
  if (message.empty()) {
    line = FirstLine(run.err());
    message = ShowableLine(line);
  }
  if (Holds(line, message, secret)) return kSecretShown;
  if (!message.empty()) return message;
  if (status >= 0 && WIFSIGNALED(status))
    return "refused (the check was ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  if (status >= 0 && WIFEXITED(status))
    return "refused (the check ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
  return "refused (the check's status was lost)";
}

// ---------------------------------------------------------------------------
// Shown text
// ---------------------------------------------------------------------------

// A character the status line can show: a printable one (the console
// draws a wide one in two cells).
bool Showable(char32_t c) { return IsPrintable(c); }

// How one character of a command's output is shown.
std::string Shown(char32_t c) {
  if (c == '\t') return " ";
  if (c < 0x20) return std::string{'^', static_cast<char>(c + 0x40)};
  if (c == 0x7F) return "^?";
  if (!Showable(c)) return "?";
  std::string text;
  AppendUtf8(text, c);
  return text;
}

std::vector<std::string> ShownCharacters(std::string_view text) {
  std::vector<std::string> shown;
  for (Utf8Reader reader(text); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    shown.push_back(piece.broken ? std::string("?") : Shown(piece.character));
  }
  return shown;
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The data of the field opened empty: "" for most formats, but the points
// of a format with a '.' ("." for 9999.99, ".  ." for 99.99.9999), which
// stay in the data. A field holding that is empty to the user.
std::string BlankData(const std::string& format) {
  const std::u32string characters = Utf8ToFieldCharacters(format, "format");
  return EncodeUtf8(FieldResult(PrefillField(U"", characters), characters));
}

}  // namespace

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

DateLayout LayOutDate(std::string_view format, std::string_view order) {
  if (order != "DMY" && order != "MDY" && order != "YMD")
    throw CheckError("the order must be DMY, MDY or YMD");
  const std::vector<size_t> groups = PlaceholderGroups(format);
  if (groups.size() != 3) {
    throw CheckError(
        "a date needs three groups of digit positions separated by literals; the "
        "format has " +
        std::to_string(groups.size()));
  }
  DateLayout layout;
  size_t offset = 0;
  for (size_t i = 0; i < 3; ++i) {
    DatePart& part = order[i] == 'D' ? layout.day : order[i] == 'M' ? layout.month : layout.year;
    part = {offset, groups[i]};
    offset += groups[i];
  }
  layout.digits = offset;
  NeedDigits("day", layout.day.digits, 2);
  NeedDigits("month", layout.month.digits, 2);
  NeedDigits("year", layout.year.digits, 2, 4);
  return layout;
}

std::string CheckDate(const DateLayout& layout, std::string_view data, bool quote_value) {
  std::string error;
  const std::optional<std::string> digits = DateDigits(data, layout.digits, error);
  if (!digits) return error;
  if (!quote_value) return CheckDate(layout, data).empty() ? std::string() : kNotADate;
  const auto part = [&](const DatePart& p) { return digits->substr(p.offset, p.digits); };
  const int day = std::stoi(part(layout.day));
  const int month = std::stoi(part(layout.month));
  const int year = std::stoi(part(layout.year));
  if (month < 1 || month > 12)
    return std::string(kNotADate) + ": there is no month " + part(layout.month);
  if (year == 0 && layout.year.digits == 4)
    return std::string(kNotADate) + ": there is no year 0000";
  if (day == 0) return std::string(kNotADate) + ": there is no day 00";
  const int days = DaysInMonth(month, year, layout.year.digits);
  if (day <= days) return {};
  std::string when = MonthName(month);
  if (month == 2) when += " " + part(layout.year);
  return std::string(kNotADate) + ": " + when + " has " + std::to_string(days) + " days";
}

// ---------------------------------------------------------------------------
// Number ranges
// ---------------------------------------------------------------------------

std::optional<Decimal> ParseDecimal(std::string_view text) {
  Decimal number;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    number.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (integer.empty() && fraction.empty()) return std::nullopt;
  if (!AllDigits(integer) || !AllDigits(fraction)) return std::nullopt;
  number.integer =
      std::string(integer.substr(std::min(integer.find_first_not_of('0'), integer.size())));
  number.fraction = std::string(fraction.substr(0, fraction.find_last_not_of('0') + 1));
  if (number.integer.empty() && number.fraction.empty()) number.negative = false;  // -0 is 0
  return number;
}

int Compare(const Decimal& a, const Decimal& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int magnitude = CompareMagnitude(a, b);
  return a.negative ? -magnitude : magnitude;
}

NumberRange ParseRange(std::string_view text) {
  const size_t dots = text.find("..");
  if (dots == std::string_view::npos) throw CheckError("give MIN..MAX, MIN.. or ..MAX");
  NumberRange range;
  range.min_text = std::string(text.substr(0, dots));
  range.max_text = std::string(text.substr(dots + 2));
  if (range.min_text.empty() && range.max_text.empty())
    throw CheckError("give MIN..MAX, MIN.. or ..MAX");
  for (auto [given, end] :
       {std::pair{&range.min_text, &range.min}, {&range.max_text, &range.max}}) {
    if (given->empty()) continue;
    *end = ParseDecimal(*given);
    if (!*end) throw CheckError("'" + *given + "' is not a number");
  }
  if (range.min && range.max && Compare(*range.min, *range.max) > 0)
    throw CheckError("MIN is above MAX");
  return range;
}

std::string CheckRange(const NumberRange& range, std::string_view data) {
  const std::optional<Decimal> number = ParseDecimal(data);
  if (!number) return kNotANumber;
  const bool low = range.min && Compare(*number, *range.min) < 0;
  const bool high = range.max && Compare(*number, *range.max) > 0;
  if (!low && !high) return {};
  if (range.min && range.max) return "must be from " + range.min_text + " to " + range.max_text;
  return low ? "must be at least " + range.min_text : "must be at most " + range.max_text;
}

// ---------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------

Pattern::Pattern(const std::string& regex) {
  PatternMeasure(regex).Check();
  const CLocale c_locale;
  auto compiled = std::make_shared<CompiledRegex>();
  Compile(regex, *compiled);
  compiled_ = std::move(compiled);
}

bool Pattern::Matches(const std::string& data) const {
  const CLocale c_locale;
  const auto* compiled = static_cast<const CompiledRegex*>(compiled_.get());
  // The leftmost match, and of those the longest, as regexec finds it:
  // it is the whole data exactly when the whole data matches.
  regmatch_t match{};
  if (regexec(&compiled->regex, data.c_str(), 1, &match, 0) != 0) return false;
  return match.rm_so == 0 && static_cast<size_t>(match.rm_eo) == data.size();
}

// ---------------------------------------------------------------------------
// A script's own check
// ---------------------------------------------------------------------------

std::string RunCheckCommand(const std::string& command, const std::string& value,
                            const std::string& name, std::chrono::milliseconds timeout,
                            bool quote_value) {
  const NoBrokenPipeSignal no_broken_pipe_signal;
  const ChildStatusKept child_status_kept;
  CheckEndsWithProgram ends_with_program;
  CheckRun run(value + "\n");
  if (std::string error = run.Start(command, value, name); !error.empty()) return error;
  ends_with_program.Watch(run.pid());
  if (!run.WaitFor(timeout)) {
    run.Kill();
    return "the check did not finish within " + Seconds(timeout) + " s";
  }
  return Verdict(run, quote_value ? std::string() : value);
}

std::string ShowableLine(std::string_view output) {
  const std::vector<std::string> shown = ShownCharacters(TrimBlanks(FirstLine(output)));
  std::vector<int> widths;
  size_t columns = 0;
  for (const std::string& piece : shown) {
    widths.push_back(Utf8TextColumns(piece));  // every piece can be shown
    columns += static_cast<size_t>(widths.back());
  }
  if (columns <= kShownColumns) {
    std::string text;
    for (const std::string& piece : shown) text += piece;
    return text;
  }
  // Cut so that the text and the "..." fit in kShownColumns columns.
  std::string text;
  size_t used = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (used + static_cast<size_t>(widths[i]) > kShownColumns - 3) break;
    used += static_cast<size_t>(widths[i]);
    text += shown[i];
  }
  return text + "...";
}

// ---------------------------------------------------------------------------
// The command line's side
// ---------------------------------------------------------------------------

void AddCheckOptions(CLI::App& app, std::function<FieldRules&()> current) {
  const auto add = [&app, &current](const char* name, const char* type, const char* help,
                                    std::optional<std::string> FieldRules::*member) {
    app.add_option_function<std::string>(
           name,
           [current, name, member](const std::string& text) {
             std::optional<std::string>& slot = current().*member;
             if (slot) throw CLI::ValidationError(name, "given twice for the same fields");
             slot = text;
           },
           help)
        ->trigger_on_parse()
        ->type_name(type)
        ->option_text(type);
  };
  add("--date", "DMY|MDY|YMD", "Refuse a value that is not a date that exists", &FieldRules::date);
  add("--range", "MIN..MAX",
      "Refuse a value that is not a number in MIN..MAX\n(ends included, either may be left out)",
      &FieldRules::range);
  add("--pattern", "REGEX",
      "Refuse a value that the POSIX extended regular\nexpression does not match whole (on bytes)",
      &FieldRules::pattern);
  add("--check", "COMMAND",
      "Refuse a value for which sh -c COMMAND fails\n(the value on stdin and in "
      "FORMATTED_INPUT_VALUE;\nits first output line the message; 5 s at most)",
      &FieldRules::command);
}

bool HasChecks(const FieldRules& rules) {
  return rules.date || rules.range || rules.pattern || rules.command;
}

void CombineChecks(const FieldRules& all, const FieldRules& own, FieldRules& field) {
  for (auto member :
       {&FieldRules::date, &FieldRules::range, &FieldRules::pattern, &FieldRules::command}) {
    field.*member = own.*member ? own.*member : all.*member;
  }
}

std::string ChecksError(const FieldRequest& field) {
  const FieldRules& rules = field.rules;
  const auto attempt = [](const std::string& option, const auto& make) -> std::string {
    try {
      make();
      return {};
    } catch (const CheckError& error) {
      return option + ": " + error.what();
    }
  };
  std::string error;
  if (rules.date)
    error = attempt("--date " + *rules.date, [&] { LayOutDate(field.format, *rules.date); });
  if (error.empty() && rules.range)
    error = attempt("--range " + *rules.range, [&] { ParseRange(*rules.range); });
  if (error.empty() && rules.pattern)
    error = attempt("--pattern '" + Quoted(*rules.pattern, kQuotedPatternBytes) + "'",
                    [&] { Pattern{*rules.pattern}; });
  if (error.empty() && rules.command && rules.command->empty())
    error = "--check: the command is empty";
  return error;
}

FieldCheck MakeFieldCheck(const FieldRequest& field, std::chrono::milliseconds timeout) {
  const FieldRules& rules = field.rules;
  if (!HasChecks(rules)) return {};
  std::optional<DateLayout> date;
  if (rules.date) date = LayOutDate(field.format, *rules.date);
  std::optional<NumberRange> range;
  if (rules.range) range = ParseRange(*rules.range);
  std::optional<Pattern> pattern;
  if (rules.pattern) pattern.emplace(*rules.pattern);
  return [date, range, pattern, command = rules.command, name = field.name, timeout,
          quote_value = !field.secret, blank = BlankData(field.format)](const std::string& data) {
    if (data == blank) return CheckResult::Pass();
    std::string error;
    if (date) error = CheckDate(*date, data, quote_value);
    // The range's messages and the pattern's quote only what was given.
    if (error.empty() && range) error = CheckRange(*range, data);
    if (error.empty() && pattern && !pattern->Matches(data)) error = kNoMatch;
    if (error.empty() && command)
      error = RunCheckCommand(*command, data, name, timeout, quote_value);
    return error.empty() ? CheckResult::Pass() : CheckResult::Fail(std::move(error));
  };
}

}  // namespace fmtinput::cli
