#include "terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fmtinput/console/terminal_console.h"

namespace fmtinput {

namespace {

// ---------------------------------------------------------------------------
// What the signal handlers need. Handlers cannot reach the console object, so
// this one process-wide record holds the terminal's descriptors, its modes,
// and the bytes that hand it back, precomputed whenever a frame changes
// them; handlers use only async-signal-safe calls (write, tcsetattr, poll,
// sigaction, sigprocmask, raise) on it.
// ---------------------------------------------------------------------------

struct LeaveBytes {
  std::array<char, 512> bytes{};
  size_t size = 0;
};

struct SignalContext {
  int in = -1;
  int out = -1;
  int note_read = -1;  // self-pipe: handlers write a note, the wait wakes up
  int note_write = -1;
  // Set by a handler after its note is written: the pipe is read only when
  // it is, where each key read it in vain twice (see TakeSignalNotes).
  std::atomic<bool> notes_waiting{false};
  termios original{};
  termios raw{};
  // Double-buffered so that a handler never reads a half-copied sequence:
  // the main code fills the spare one, then flips `current`.
  std::array<LeaveBytes, 2> leave{};
  std::atomic<int> current{0};
  volatile sig_atomic_t active = 0;     // the terminal is ours to hand back
  volatile sig_atomic_t continues = 0;  // SIGCONTs handled, for the stop handler
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> installed{};
  // Typed input the stop handler read from the terminal (KeepTypedInput),
  // until the session takes it; `keeps` counts the handler's reads.
  std::array<char, 4096> kept{};
  volatile sig_atomic_t kept_size = 0;
  volatile sig_atomic_t keeps = 0;
  volatile sig_atomic_t reading = 0;  // a ReadingTerminal exists
  // How long the stop handler was stopped, in all, and how many times,
  // since TakeTimeStopped last took them.
  std::atomic<long> stopped_ms{0};
  std::atomic<int> timed_stops{0};
};

SignalContext g_signals;
// A handler may set it: it must never take a lock.
static_assert(std::atomic<bool>::is_always_lock_free, "the notes' flag must be lock-free");
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop handler's counts must be lock-free");
std::atomic<bool> g_console_exists{false};

constexpr char kNoteResize = 'W';
constexpr char kNoteContinue = 'C';

// Signals whose default is to end the process: the terminal is handed back
// first. Handled only when their disposition is the default (an ignored
// SIGHUP under nohup stays ignored; an embedder's own handler stays). The
// real-time signals, whose default is the same, join them at run time.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM,   SIGQUIT, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
    SIGPIPE,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults: always handled, and passed on to any handler found (a sanitizer's).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// How long a hand-back may wait for a terminal that takes no output (a hung
// emulator, a paused serial line, a pager not reading): long enough for a
// busy terminal to take a few hundred bytes, short enough that a kill ends
// the program at once to the user's eye.
constexpr int kHandBackBoundMs = 50;

bool TerminalAlive(int fd) {
  pollfd probe{fd, 0, 0};
  if (poll(&probe, 1, 0) < 0) return true;
  return (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

// True unless the terminal's foreground process group is another one (after
// bg, or under a program such as timeout that runs its child in a group of
// its own). Then setting its modes, or writing with TOSTOP, would stop this
// process by SIGTTOU, and the shell owns the screen. A terminal that is not
// this process's controlling terminal has no foreground to lose.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

namespace {

long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Writes what the terminal takes of bytes within kHandBackBoundMs, and never
// waits longer: the descriptor is made non-blocking for the while (and put
// back as it was, for the shell shares it).
void WriteWithinBound(int fd, const char* bytes, size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const long deadline = MonotonicMs() + kHandBackBoundMs;
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    const long left = deadline - MonotonicMs();
    if (written == 0 || errno != EAGAIN || left <= 0) break;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, static_cast<int>(left));
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
}

}  // namespace

namespace {

// SIGTTOU and SIGTTIN blocked for the lifetime of the object. A process out
// of the foreground that sets the terminal's modes, or writes with TOSTOP,
// is then let through instead of stopped: a hand-back must never stop the
// process, least of all inside the stop handler, where a stop nobody expects
// is one nobody ends (the shell has seen the job stop already and gives the
// next SIGCONT to the stop that follows). Because they are let through, the
// hand-back looks at the foreground before each step, so as not to touch a
// terminal the shell has taken.
class HoldTerminalStops {
 public:
  HoldTerminalStops() : saved_() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTTOU);
    sigaddset(&stops, SIGTTIN);
    sigprocmask(SIG_BLOCK, &stops, &saved_);
  }
  ~HoldTerminalStops() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  HoldTerminalStops(const HoldTerminalStops&) = delete;
  HoldTerminalStops& operator=(const HoldTerminalStops&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

// Hands the terminal back, from a handler or with the signals blocked: the
// precomputed bytes (unless the terminal is gone) within their bound, then
// the modes found. Not in the foreground, it touches nothing: the shell has
// the terminal, its modes and its screen. The shell may take the terminal at
// any moment meanwhile (a wrapping script stops at once on Ctrl+Z, and the
// shell takes the terminal as soon as it sees that), so the foreground is
// looked at again before the modes are set, and nothing here stops the
// process.
void HandBackTerminal() {
  if (!g_signals.active) return;
  g_signals.active = 0;
  const HoldTerminalStops held;
  if (!InForeground(g_signals.in)) return;
  if (TerminalAlive(g_signals.out)) {
    const LeaveBytes& leave = g_signals.leave[static_cast<size_t>(g_signals.current.load())];
    WriteWithinBound(g_signals.out, leave.bytes.data(), leave.size);
  }
  if (InForeground(g_signals.in)) tcsetattr(g_signals.in, TCSANOW, &g_signals.original);
}

namespace {

void Note(char note) {
  if (g_signals.note_write >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(g_signals.note_write, &note, 1);
  }
  g_signals.notes_waiting.store(true);
}

// Ctrl+C and Ctrl+\ discard what was typed and not yet read, as the
// terminal itself does without NOFLSH (which raw mode sets so that a stop
// keeps it): keys meant for the program are not left for the shell's
// command line once it has ended.
void DiscardTypedInput(int sig) {
  if ((sig != SIGINT && sig != SIGQUIT) || !g_signals.active) return;
  const HoldTerminalStops held;
  if (InForeground(g_signals.in)) tcflush(g_signals.in, TCIFLUSH);
}

// SIGINT, SIGTERM, ..., SIGSEGV, ...: hand the terminal back, then let the
// signal do what it would have done without us. The signal is blocked while
// this runs, so the raise takes effect on return, under the old disposition.
void OnEndingSignal(int sig) {
  const int saved_errno = errno;
  DiscardTypedInput(sig);
  HandBackTerminal();
  sigaction(sig, &g_signals.previous[static_cast<size_t>(sig)], nullptr);
  raise(sig);
  errno = saved_errno;
}

// Stops the process by SIGTSTP under its default action, so that the shell
// sees the stop it asked for, unless the job has been continued since the
// stop signal being handled (`continues_before`: g_signals.continues when it
// came). That happens when a shell's fg follows the stop of a wrapping
// script before this handler is done; stopping then would be for good, for
// the shell's fg is spent. There is no moment at which a SIGCONT can come
// and be lost: OnContinue counts the ones that came before the SIGTSTP is
// raised (with SIGCONT unblocked, so that it runs), the SIGTSTP raised waits
// blocked and is discarded if one did, and one that comes after the raise
// discards the waiting SIGTSTP itself, as a SIGCONT does. Returns once
// continued, or at once.
void StopUnlessContinued(sig_atomic_t continues_before) {
  struct sigaction ours {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &cont, nullptr);  // one that waits is counted now
  raise(SIGTSTP);                            // waits: SIGTSTP is blocked in its handler
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  if (g_signals.continues != continues_before) {
    struct sigaction ignore = standard;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTSTP, &ignore, nullptr);  // discards the waiting SIGTSTP
  } else {
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &stop, nullptr);
  }
  sigprocmask(SIG_BLOCK, &cont, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// Reads what waits on the terminal, up to the room left, before the stop
// hands it back: a shell reads the terminal while the program is stopped,
// and would take keys typed for the field as its own command line. Only in
// the foreground (a read from the background fails, SIGTTIN held) and not
// while the session is about to read them itself.
void KeepTypedInput() {
  if (!g_signals.active || g_signals.reading) return;
  const HoldTerminalStops held;
  if (!InForeground(g_signals.in)) return;
  g_signals.keeps = g_signals.keeps + 1;
  auto size = static_cast<size_t>(g_signals.kept_size);
  while (size < g_signals.kept.size()) {
    pollfd waiting{g_signals.in, POLLIN, 0};
    if (poll(&waiting, 1, 0) != 1 || (waiting.revents & POLLIN) == 0) break;
    const ssize_t got =
        read(g_signals.in, g_signals.kept.data() + size, g_signals.kept.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size += static_cast<size_t>(got);
  }
  g_signals.kept_size = static_cast<sig_atomic_t>(size);
}

// Ctrl+Z: hand the terminal back and stop, once: the hand-back never stops
// the process, and a job continued meanwhile is not stopped again (see
// StopUnlessContinued). Once continued, the main code takes the terminal
// again (see RetakeTerminal), not this handler: here every signal is
// blocked, so a SIGTERM sent with the SIGCONT (kill %1 of a stopped job,
// timeout) could not act, and in the background the taking would stop the
// process again, for good.
void OnStop(int) {
  const int saved_errno = errno;
  const sig_atomic_t continues_before = g_signals.continues;
  const long stopped_at = MonotonicMs();
  KeepTypedInput();
  HandBackTerminal();
  StopUnlessContinued(continues_before);
  g_signals.stopped_ms += MonotonicMs() - stopped_at;
  ++g_signals.timed_stops;
  Note(kNoteContinue);
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  Note(kNoteResize);
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  g_signals.continues = g_signals.continues + 1;
  Note(kNoteContinue);
  errno = saved_errno;
}

// Every signal but SIGTTOU and SIGTTIN: a process in the background that
// tries to set the terminal's modes must still be stopped by SIGTTOU until it
// is brought to the foreground (as after Ctrl+Z and bg), not take the
// terminal from the shell.
sigset_t AllButTerminalStops() {
  sigset_t set;
  sigfillset(&set);
  sigdelset(&set, SIGTTOU);
  sigdelset(&set, SIGTTIN);
  return set;
}

// Called with every signal blocked (see InstallSignalHandlers), so that no
// signal is handled in between: one sigaction sets ours and reads what was
// there, and where ours may only replace the default, a second puts back
// anything else (an ignored SIGINT under nohup or in a background job keeps
// being ignored, and any of its instances pending meanwhile is dropped, as
// ignoring it drops them).
void Install(int sig, void (*handler)(int), bool only_over_default) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = AllButTerminalStops();  // nothing interrupts the hand-back
  action.sa_flags = SA_RESTART;
  struct sigaction previous {};
  if (sigaction(sig, &action, &previous) != 0) {
    const int refused = errno;
    // A signal kept by whatever runs the program (valgrind keeps one of the
    // real-time signals, and it reads as handled): left alone, as any
    // signal handled before the console is.
    struct sigaction found {};
    if (only_over_default && sigaction(sig, nullptr, &found) == 0 && found.sa_handler != SIG_DFL) {
      return;
    }
    throw TerminalError(std::string("cannot handle ") + strsignal(sig) + ": " +
                        std::strerror(refused));
  }
  g_signals.previous[static_cast<size_t>(sig)] = previous;
  g_signals.installed[static_cast<size_t>(sig)] = true;
  if (!only_over_default || previous.sa_handler == SIG_DFL) return;
  // Should this fail, ours stays installed and is put back with the rest.
  if (sigaction(sig, &previous, nullptr) != 0) {
    throw TerminalError(std::string("cannot keep the handling of ") + strsignal(sig) + ": " +
                        std::strerror(errno));
  }
  g_signals.installed[static_cast<size_t>(sig)] = false;
}

}  // namespace

namespace {

// At exit (std::exit, from a check callback say, or a return from main with
// a console never destroyed), a console still open hands the terminal back
// as a signal does: the bytes published with the last frame and the modes
// found. A console destroyed or ended by Exit has released its claim
// already, and nothing is written again. Static objects made before the
// first console outlive this; g_signals is one of them.
void HandBackAtExit() {
  if (!g_console_exists) return;
  BlockSignals blocked;
  HandBackTerminal();
  RestoreSignalHandlers();
}

}  // namespace

bool ClaimConsole() {
  if (g_console_exists.exchange(true)) return false;
  // Once for the process, however many consoles come and go.
  static const bool kAtExit = std::atexit(&HandBackAtExit) == 0;
  static_cast<void>(kAtExit);
  return true;
}

void ReleaseConsole() { g_console_exists = false; }

void SetSignalTerminal(int in, int out, const termios& original, const termios& raw) {
  g_signals.in = in;
  g_signals.out = out;
  g_signals.original = original;
  g_signals.raw = raw;
}

void OpenSignalNotes() {
  int notes[2];
  if (pipe2(notes, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw TerminalError(std::string("cannot create a pipe: ") + std::strerror(errno));
  }
  g_signals.note_read = notes[0];
  g_signals.note_write = notes[1];
  g_signals.notes_waiting.store(false);
}

void CloseSignalNotes() {
  if (g_signals.note_read >= 0) close(g_signals.note_read);
  if (g_signals.note_write >= 0) close(g_signals.note_write);
  g_signals.note_read = -1;
  g_signals.note_write = -1;
}

int SignalNotesFd() { return g_signals.note_read; }

// The flag is taken down before the pipe is read: a note written meanwhile
// is read now or, its flag set after the read, at the next call. One whose
// byte is in the pipe but whose flag is not yet set (its handler runs on
// another thread) waits for the next call, which the wait's poll, woken by
// the byte, makes soon.
SignalNotes TakeSignalNotes() {
  SignalNotes taken;
  if (!g_signals.notes_waiting.exchange(false)) return taken;
  char notes[64];
  ssize_t got;
  while ((got = read(g_signals.note_read, notes, sizeof notes)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      taken.resized = taken.resized || notes[i] == kNoteResize;
      taken.continued = taken.continued || notes[i] == kNoteContinue;
    }
  }
  return taken;
}

void PublishLeaveBytes(std::string_view bytes) {
  const int spare = 1 - g_signals.current.load();
  LeaveBytes& leave = g_signals.leave[static_cast<size_t>(spare)];
  leave.size = std::min(bytes.size(), leave.bytes.size());
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (leave.size > 0) std::memcpy(leave.bytes.data(), bytes.data(), leave.size);
  g_signals.current.store(spare);
}

void InstallSignalHandlers() {
  for (int sig : kEndingSignals) Install(sig, &OnEndingSignal, true);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, &OnEndingSignal, true);
  for (int sig : kFatalSignals) Install(sig, &OnEndingSignal, false);
  Install(SIGTSTP, &OnStop, true);
  Install(SIGWINCH, &OnResize, false);
  Install(SIGCONT, &OnContinue, false);
}

void RestoreSignalHandlers() {
  for (size_t sig = 1; sig < g_signals.installed.size(); ++sig) {
    if (!g_signals.installed[sig]) continue;
    sigaction(static_cast<int>(sig), &g_signals.previous[sig], nullptr);
    g_signals.installed[sig] = false;
  }
}

bool HangupHandledHere() { return g_signals.installed[SIGHUP]; }

bool TerminalHeld() { return g_signals.active != 0; }

void SetTerminalHeld(bool held) { g_signals.active = held ? 1 : 0; }

// Setting the modes the terminal already has changes nothing; in the
// background the kernel stops the process by SIGTTOU, as any job that tries,
// and here no signal is blocked, so a kill, or a SIGTERM sent with the
// SIGCONT (kill %1, timeout), ends it as it ends any stopped program.
bool WaitForForeground(int fd) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  while (tcsetattr(fd, TCSANOW, &now) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool RetakeTerminal(int fd) {
  for (;;) {
    if (!WaitForForeground(fd)) return false;  // never ours again
    BlockSignals blocked;
    if (!InForeground(fd)) continue;  // sent back to the background meanwhile
    tcsetattr(fd, TCSANOW, &g_signals.raw);
    g_signals.active = 1;
    return true;
  }
}

std::string TakeKeptInput() {
  if (g_signals.kept_size == 0) return {};
  const BlockSignals blocked;  // a stop now would add to it halfway
  std::string taken(g_signals.kept.data(), static_cast<size_t>(g_signals.kept_size));
  g_signals.kept_size = 0;
  return taken;
}

int InputKeptSoFar() { return g_signals.keeps; }

std::optional<std::chrono::milliseconds> TakeTimeStopped() {
  const BlockSignals blocked;  // the two counts of one stop together
  if (g_signals.timed_stops.exchange(0) == 0) return std::nullopt;
  return std::chrono::milliseconds(g_signals.stopped_ms.exchange(0));
}

ReadingTerminal::ReadingTerminal() { g_signals.reading = 1; }

ReadingTerminal::~ReadingTerminal() { g_signals.reading = 0; }

void WriteAllFromHandler(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

BlockSignals::BlockSignals() : saved_() {
  const sigset_t all = AllButTerminalStops();
  sigprocmask(SIG_BLOCK, &all, &saved_);
}

BlockSignals::~BlockSignals() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace fmtinput
