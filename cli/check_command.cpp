#include "check_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

#include "fmtinput/unicode/unicode.h"

extern char** environ;

namespace fmtinput::cli {

namespace {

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

}  // namespace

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

}  // namespace fmtinput::cli
