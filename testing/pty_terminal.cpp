#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <thread>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

Clock::time_point After(int timeout_ms) {
  return Clock::now() + std::chrono::milliseconds(timeout_ms);
}

// libvterm keeps SGR 30-37/90-97 as palette indices 0-15 in ANSI order; the
// PC order swaps blue/red and cyan/brown, a swap that is its own inverse.
int AnsiToPc(int ansi) {
  static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (ansi & 8) | kSwap[ansi & 7];
}

}  // namespace

int PcPaletteIndex(Color colour) {
  if (colour.is_direct() || colour.index() >= 16) return PtyTerminal::kOtherColour;
  return AnsiToPc(colour.index());
}

namespace {

int PcIndexOf(const VTermScreen* screen, VTermColor colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return PtyTerminal::kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    return colour.indexed.idx < 16 ? AnsiToPc(colour.indexed.idx) : PtyTerminal::kOtherColour;
  }
  // An RGB colour: find the palette entry it came from.
  for (uint8_t ansi = 0; ansi < 16; ++ansi) {
    VTermColor entry;
    vterm_color_indexed(&entry, ansi);
    vterm_screen_convert_color_to_rgb(screen, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue) {
      return AnsiToPc(ansi);
    }
  }
  return PtyTerminal::kOtherColour;
}

void SetEnvironment(const std::vector<std::string>& extra_env) {
  setenv("TERM", "xterm-256color", 1);
  for (const std::string& entry : extra_env) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }
}

// The child starts with default signal handling and nothing blocked, as a
// program started by a shell would.
void ResetSignals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The masters of every PtyTerminal in this process. A forked child closes
// them all: a master left open in a child would keep its terminal from ever
// hanging up.
std::set<int>& OpenMasters() {
  static std::set<int> masters;
  return masters;
}

void CloseMastersInChild() {
  for (int fd : OpenMasters()) close(fd);
}

// The stand-in shell passes a hang-up on to the program, as shells do: the
// kernel signals only the session leader.
volatile sig_atomic_t g_program_group = 0;

void ForwardHangUp(int) {
  if (g_program_group > 0) kill(-static_cast<pid_t>(g_program_group), SIGHUP);
}

}  // namespace

struct VTermCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* term = static_cast<PtyTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: term->cursor_visible_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE: term->cursor_shape_ = value->number; break;
      case VTERM_PROP_CURSORBLINK: term->cursor_blink_ = value->boolean != 0; break;
      case VTERM_PROP_ALTSCREEN: term->alt_screen_ = value->boolean != 0; break;
      default: break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  static int PushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* term = static_cast<PtyTerminal*>(user);
    ++term->scrolled_lines_;
    term->scrollback_.emplace_back(reinterpret_cast<const char*>(cells),
                                   sizeof(VTermScreenCell) * static_cast<size_t>(cols));
    return 1;
  }
  // A terminal that grows takes its last lines back from the scrollback,
  // as xterm and VTE do, when the test asked for it.
  static int PopLine(int cols, VTermScreenCell* cells, void* user) {
    auto* term = static_cast<PtyTerminal*>(user);
    if (!term->keep_scrollback_ || term->scrollback_.empty()) return 0;
    const std::string& line = term->scrollback_.back();
    const size_t kept = line.size() / sizeof(VTermScreenCell);
    for (size_t col = 0; col < static_cast<size_t>(cols); ++col) {
      const size_t from = std::min(col, kept - 1);
      std::memcpy(&cells[col], line.data() + from * sizeof(VTermScreenCell),
                  sizeof(VTermScreenCell));
      if (col >= kept) cells[col].chars[0] = 0;  // beyond the line: blank
    }
    term->scrollback_.pop_back();
    return 1;
  }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,                       // damage
    nullptr,                       // moverect
    nullptr,                       // movecursor
    &VTermCallbacks::SetTermProp,  // settermprop
    &VTermCallbacks::Bell,         // bell
    nullptr,                       // resize
    &VTermCallbacks::PushLine,     // sb_pushline
    &VTermCallbacks::PopLine,      // sb_popline
};

}  // namespace

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  OpenMasters().insert(master_);
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("grantpt/unlockpt");
  const char* name = ptsname(master_);
  if (name == nullptr) Fail("ptsname");
  slave_name_ = name;
  slave_ = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) Fail("open " + slave_name_);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");

  vterm_ = vterm_new(rows, cols);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &PtyTerminal::Answer, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !ended_) kill(-pid_, SIGKILL);  // the program's whole group
  if (shell_pid_ > 0) {
    kill(shell_pid_, SIGKILL);
    int status = 0;
    waitpid(shell_pid_, &status, 0);
  }
  if (report_ >= 0) close(report_);
  if (master_ >= 0) {
    OpenMasters().erase(master_);
    close(master_);
  }
  if (slave_ >= 0) close(slave_);
  vterm_free(vterm_);
}

void PtyTerminal::StartChild(const std::function<void()>& run,
                             const std::vector<std::string>& extra_env) {
  if (shell_pid_ > 0) throw std::logic_error("PtyTerminal runs one program");
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) Fail("pipe");
  // Anything still buffered would otherwise be written a second time by the
  // child, onto the pty.
  std::fflush(stdout);
  std::fflush(stderr);
  shell_pid_ = fork();
  if (shell_pid_ < 0) Fail("fork");
  if (shell_pid_ == 0) {
    close(report[0]);
    RunShell(report[1], run, extra_env);
  }
  close(report[1]);
  report_ = report[0];
  ReadReports(5000);
  if (pid_ <= 0) throw std::runtime_error("the stand-in shell did not start the program");
}

// The stand-in shell: leads the session, starts the program in a foreground
// process group of its own, and reports what becomes of it.
void PtyTerminal::RunShell(int report_fd, const std::function<void()>& run,
                           const std::vector<std::string>& extra_env) {
  CloseMastersInChild();
  setsid();
  ioctl(slave_, TIOCSCTTY, 0);
  ResetSignals();
  signal(SIGHUP, &ForwardHangUp);  // and outlive the hang-up, to report how the program ended
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT and SIGSEGV tests leave no core files
  const auto send = [report_fd](char kind, int value) {
    const Report message{kind, value};
    while (write(report_fd, &message, sizeof message) < 0 && errno == EINTR) {
    }
  };
  const pid_t program = fork();
  if (program == 0) {
    close(report_fd);
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);  // so that a group not yet in front may take the terminal
    tcsetpgrp(slave_, getpid());
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    close(slave_);
    ResetSignals();
    SetEnvironment(extra_env);
    run();
    _exit(127);
  }
  if (program < 0) _exit(126);
  setpgid(program, program);  // both sides set it, whichever runs first
  g_program_group = program;
  send('P', program);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(program, &status, WUNTRACED | WCONTINUED);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) _exit(125);
    if (WIFSTOPPED(status)) send('S', WSTOPSIG(status));
    if (WIFCONTINUED(status)) send('C', 0);
    if (WIFEXITED(status)) send('X', WEXITSTATUS(status));
    if (WIFSIGNALED(status)) send('X', -WTERMSIG(status));
    if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
  }
}

void PtyTerminal::ReadReports(int timeout_ms) {
  pollfd fd{report_, POLLIN, 0};
  while (report_ >= 0 && poll(&fd, 1, timeout_ms) > 0) {
    Report message{};
    const ssize_t got = read(report_, &message, sizeof message);
    if (got != static_cast<ssize_t>(sizeof message)) {
      if (got < 0 && errno == EINTR) continue;
      close(report_);  // the shell is gone
      report_ = -1;
      return;
    }
    switch (message.kind) {
      case 'P': pid_ = message.value; break;
      case 'S': stopped_ = true; break;
      case 'C': stopped_ = false; break;
      case 'X':
        ended_ = true;
        stopped_ = false;
        exit_result_ = message.value;
        break;
      default: break;
    }
    timeout_ms = 0;  // after the first report, take only what is there
  }
}

void PtyTerminal::Spawn(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extra_env) {
  if (argv.empty()) throw std::invalid_argument("Spawn needs a program");
  StartChild(
      [&argv] {
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::fprintf(stderr, "exec %s: %s\n", args[0], std::strerror(errno));
      },
      extra_env);
}

void PtyTerminal::SpawnFunction(std::function<int()> body,
                                const std::vector<std::string>& extra_env) {
  StartChild(
      [&body] {
        int status = 120;
        try {
          status = body();
        } catch (...) {
        }
        _exit(status);
      },
      extra_env);
}

// libvterm's answer to a query, typed back as the terminal's; an answer the
// full pty does not take is lost, as a real terminal's overrun input is.
void PtyTerminal::Answer(const char* bytes, size_t size, void* user) {
  const auto* term = static_cast<PtyTerminal*>(user);
  if (!term->answer_queries_) return;
  while (size > 0) {
    const ssize_t written = write(term->master_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      Pump(10);  // the program is not reading: drain its output meanwhile
      continue;
    }
    if (written < 0) Fail("write to pty");
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

size_t PtyTerminal::TrySend(std::string_view bytes) {
  for (;;) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written >= 0) return static_cast<size_t>(written);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    Fail("write to pty");
  }
}

bool PtyTerminal::WriteAndPump(std::string_view& pending, int timeout_ms) {
  if (master_ < 0) return false;
  short events = POLLIN;
  if (!pending.empty()) events = static_cast<short>(events | POLLOUT);
  pollfd fd{master_, events, 0};
  if (poll(&fd, 1, timeout_ms) < 0 && errno != EINTR) Fail("poll on the pty");
  while (!pending.empty()) {
    const size_t written = TrySend(pending);
    if (written == 0) break;
    pending.remove_prefix(written);
  }
  return Pump(0);
}

void PtyTerminal::Display(std::string_view bytes) {
  // With ONLCR on (the pty's default), each LF reaches the master as CR LF.
  const termios modes = SlaveTermios();
  size_t expected = bytes.size();
  if ((modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0) {
    for (char ch : bytes) expected += ch == '\n' ? 1 : 0;
  }
  const size_t target = raw_.size() + expected;
  while (!bytes.empty()) {
    // Small pieces, pumped in between, so that the pty's buffer never fills.
    const size_t piece = bytes.size() < 1024 ? bytes.size() : 1024;
    const ssize_t written = write(slave_, bytes.data(), piece);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) Fail("write to the pty's slave side");
    bytes.remove_prefix(static_cast<size_t>(written));
    Pump(0);
  }
  if (!WaitFor([&] { return raw_.size() >= target; }, 5000)) {
    throw std::runtime_error("the pty did not pass on all of the output");
  }
}

void PtyTerminal::Feed(const char* bytes, size_t size) {
  raw_.append(bytes, size);
  vterm_input_write(vterm_, bytes, size);
}

bool PtyTerminal::Pump(int timeout_ms) {
  if (master_ < 0) return false;
  pollfd fd{master_, POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      Feed(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;
    vterm_screen_flush_damage(screen_);
    return false;  // EOF or EIO: nobody has the slave side open any more
  }
  vterm_screen_flush_damage(screen_);
  return true;
}

bool PtyTerminal::WaitFor(const std::function<bool()>& pred, int timeout_ms) {
  const Clock::time_point deadline = After(timeout_ms);
  for (;;) {
    if (pred() && Settled(deadline) && pred()) return true;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    if (!Pump(left < 20 ? left : 20)) return pred();
  }
}

// A frame written at once can reach the master side in pieces: the kernel
// passes a large write on in chunks, each through the flip buffer's own
// work item. A state seen part way through a frame may lack the end of it
// (typically the cursor), so a wait is only over once no more output follows
// within a few milliseconds.
bool PtyTerminal::Settled(Clock::time_point deadline) {
  constexpr int kSettleMs = 5;
  for (;;) {
    const size_t seen = raw_.size();
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return true;  // judge what there is
    if (!Pump(left < kSettleMs ? left : kSettleMs)) return true;
    if (raw_.size() == seen) return true;
  }
}

bool PtyTerminal::WaitForText(int row, std::string_view text, int timeout_ms) {
  return WaitFor([&] { return RowText(row).find(text) != std::string::npos; }, timeout_ms);
}

bool PtyTerminal::WaitForOutput(std::string_view bytes, size_t since, int timeout_ms) {
  return WaitFor([&] { return RawOutputSince(since).find(bytes) != std::string::npos; },
                 timeout_ms);
}

bool PtyTerminal::WaitForQuiet(int quiet_ms, int timeout_ms) {
  const Clock::time_point deadline = After(timeout_ms);
  size_t seen = raw_.size();
  Clock::time_point quiet_since = Clock::now();
  while (MillisecondsLeft(deadline) > 0) {
    if (!Pump(10)) return true;
    if (raw_.size() != seen) {
      seen = raw_.size();
      quiet_since = Clock::now();
    } else if (Clock::now() - quiet_since >= std::chrono::milliseconds(quiet_ms)) {
      return true;
    }
  }
  return false;
}

bool PtyTerminal::WaitForInputRead(int timeout_ms) {
  const Clock::time_point settled = After(50);
  while (MillisecondsLeft(settled) > 0) Pump(MillisecondsLeft(settled));
  return WaitFor(
      [this] {
        int waiting = 0;
        return ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
      },
      timeout_ms);
}

bool PtyTerminal::WaitForOutputFull(int timeout_ms) {
  const Clock::time_point deadline = After(timeout_ms);
  for (;;) {
    // The slave side is writable while the pty has room for output.
    pollfd out{slave_, POLLOUT, 0};
    if (poll(&out, 1, 0) == 0) return true;
    if (MillisecondsLeft(deadline) <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string PtyTerminal::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) {
    const CellInfo cell = Cell(row, col);
    if (cell.continuation) continue;  // shown with the left half
    if (cell.chars.empty()) {
      text.push_back(' ');
    } else {
      for (char32_t code : cell.chars) AppendUtf8(text, code);
    }
  }
  return text;
}

std::vector<std::string> PtyTerminal::ScrollbackText() const {
  std::vector<std::string> lines;
  for (const std::string& line : scrollback_) {
    std::string text;
    const auto* cells = reinterpret_cast<const VTermScreenCell*>(line.data());
    for (size_t col = 0; col < line.size() / sizeof(VTermScreenCell); ++col) {
      if (cells[col].chars[0] == 0) {
        text.push_back(' ');
        continue;
      }
      for (size_t i = 0; i < VTERM_MAX_CHARS_PER_CELL && cells[col].chars[i] != 0; ++i) {
        AppendUtf8(text, cells[col].chars[i]);
      }
    }
    lines.push_back(text.erase(text.find_last_not_of(' ') + 1));
  }
  return lines;
}

std::string PtyTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    text += RowText(row);
    text.push_back('\n');
  }
  return text;
}

PtyTerminal::CellInfo PtyTerminal::Cell(int row, int col) const {
  VTermScreenCell cell{};
  const VTermPos pos{row - 1, col - 1};
  CellInfo info;
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return info;
  if (cell.chars[0] == static_cast<uint32_t>(-1)) {  // right half of a wide character
    info.continuation = true;
    info.width = 0;
  } else {
    info.width = static_cast<unsigned char>(cell.width);
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    if (cell.chars[i] == static_cast<uint32_t>(-1)) break;
    info.chars.push_back(static_cast<char32_t>(cell.chars[i]));
  }
  info.fg_index = PcIndexOf(screen_, cell.fg, true);
  info.bg_index = PcIndexOf(screen_, cell.bg, false);
  info.reverse = cell.attrs.reverse != 0;
  info.bold = cell.attrs.bold != 0;
  return info;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int PtyTerminal::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

std::string PtyTerminal::RawOutputSince(size_t offset) const {
  return offset >= raw_.size() ? std::string() : raw_.substr(offset);
}

void PtyTerminal::Resize(int rows, int cols) {
  Pump(0);
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vterm_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
}

void PtyTerminal::Signal(int sig) {
  if (pid_ > 0 && !ended_) kill(pid_, sig);
}

bool PtyTerminal::Exited() {
  if (!ended_) ReadReports(0);
  return ended_;
}

int PtyTerminal::WaitExit(int timeout_ms) {
  const Clock::time_point deadline = After(timeout_ms);
  while (!Exited()) {
    if (MillisecondsLeft(deadline) == 0 || report_ < 0) {
      if (pid_ > 0) kill(-pid_, SIGKILL);
      ended_ = true;
      exit_result_ = kTimedOut;
      break;
    }
    if (!Pump(10)) ReadReports(10);
  }
  Pump(0);
  return exit_result_;
}

bool PtyTerminal::WaitStopped(int timeout_ms) {
  const Clock::time_point deadline = After(timeout_ms);
  for (;;) {
    ReadReports(0);
    if (stopped_) return true;
    if (ended_ || MillisecondsLeft(deadline) == 0) return false;
    if (!Pump(10)) ReadReports(10);
  }
}

void PtyTerminal::CloseMaster() {
  Pump(0);
  if (master_ >= 0) {
    OpenMasters().erase(master_);
    close(master_);
  }
  master_ = -1;
}

termios PtyTerminal::SlaveTermios() const {
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) Fail("tcgetattr on the pty");
  return modes;
}

int PtyTerminal::SlaveStatusFlags() const {
  const int flags = fcntl(slave_, F_GETFL);
  if (flags < 0) Fail("fcntl on the pty");
  return flags;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t code : text) AppendUtf8(out, code);
  return out;
}

}  // namespace fmtinput
