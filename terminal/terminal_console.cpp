#include "fmtinput/console/terminal_console.h"

#include "terminal_session.h"
#include "terminal_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// Bracketed paste (xterm, and every terminal that knows it; others ignore
// it): the terminal marks pasted text with CSI 200 ~ ... CSI 201 ~.
constexpr std::string_view kPasteModeOn = "\x1b[?2004h";
constexpr std::string_view kPasteModeOff = "\x1b[?2004l";
// The cursor position request (DSR 6); the answer is CSI row ; column R.
constexpr std::string_view kAskCursorPosition = "\x1b[6n";
// How long the first frame waits for that answer: a terminal answers at
// once (across a slow link within a few tens of ms); one that does not
// answer costs no more than a pause a person takes as immediate.
constexpr std::chrono::milliseconds kCursorReportWait{100};

std::string NotATerminal(int fd) {
  if (fd == STDIN_FILENO) return "standard input is not a terminal";
  if (fd == STDOUT_FILENO) return "standard output is not a terminal";
  return "file descriptor " + std::to_string(fd) + " is not a terminal";
}

termios ModesOf(int input_fd, int output_fd) {
  if (!isatty(input_fd)) throw TerminalError(NotATerminal(input_fd));
  if (!isatty(output_fd)) throw TerminalError(NotATerminal(output_fd));
  termios modes{};
  if (tcgetattr(input_fd, &modes) != 0) {
    throw TerminalError(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
  }
  return modes;
}

// TERM, for the cursor dialect; a terminal that says it can do nothing but
// print ("dumb": an editor buffer, a printing terminal) is refused.
const char* UsableTerm() {
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") {
    throw TerminalError("TERM=dumb: the terminal cannot move the cursor");
  }
  return term;
}

// NO_COLOR set to anything but the empty text: no colours, only reverse video.
bool NoColour() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// The byte the terminal sends for Backspace; DEL when erase is disabled.
unsigned char EraseCharOf(const termios& modes) {
  const cc_t erase = modes.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? static_cast<unsigned char>(127)
                                  : static_cast<unsigned char>(erase);
}

termios RawModes(const termios& original) {
  termios raw = original;
  // CR stays CR (Enter is 13), Ctrl+S / Ctrl+Q are keys, bytes keep bit 8.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | IXANY | ISTRIP);
  // No echo, no line editing, no Ctrl+V literal-next; ISIG stays on so that
  // Ctrl+C, Ctrl+\ and Ctrl+Z raise their signals, and NOFLSH keeps what
  // was typed before them: keys typed while a check runs and then Ctrl+Z
  // are still there after fg (the stop handler takes them, see
  // KeepTypedInput).
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  // A read returns as soon as one byte is there; reads happen only after
  // poll() says one is.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool SameDevice(int a, int b) {
  struct stat first {};
  struct stat second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_rdev == second.st_rdev && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// ESCDELAY, as terminal programs read it: the escape delay in milliseconds.
// Anything but a plain number leaves the decoder's default.
int EscapeDelayMs() {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr || *value == '\0') return KeyDecoder::kEscapeTimeoutMs;
  long delay = 0;
  for (const char* at = value; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return KeyDecoder::kEscapeTimeoutMs;
    delay = std::min<long>(delay * 10 + (*at - '0'), KeyDecoder::kMaxEscapeTimeoutMs);
  }
  return static_cast<int>(delay);
}

int MillisecondsSince(std::chrono::steady_clock::time_point then) {
  const auto elapsed = std::chrono::steady_clock::now() - then;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and hand-back.
// ---------------------------------------------------------------------------

TerminalSession::TerminalSession(Screen& screen, const std::vector<int>& transient,
                                 const std::vector<Key>& passing, int input_fd, int output_fd,
                                 const TerminalOptions& options)
    : screen_(screen),
      transient_(transient),
      passing_(passing),
      options_(options),
      in_(input_fd),
      out_(output_fd),
      original_(ModesOf(input_fd, output_fd)),
      decoder_(EraseCharOf(original_), EscapeDelayMs()),
      renderer_(CursorDialectForTerm(UsableTerm()), NoColour(),
                RenderLayout{options.inline_region, options.rows, options.columns,
                             options.default_colours}) {
  if (!ClaimConsole()) throw TerminalError("the terminal is already in use by this program");
  decoder_.SetBracketedPaste(true);
  if (options_.inline_region) {
    // The model is the region (whose width may follow the terminal's, see
    // FollowSize): what is drawn is what can be seen, and lines counted
    // from the bottom are the region's.
    screen_.Resize(renderer_.layout().rows, renderer_.layout().columns);
  }
  // All or nothing: on any failure below, what was changed is put back.
  try {
    if (!WaitForForeground(in_)) {
      throw TerminalError(std::string("cannot take the terminal: ") + std::strerror(errno));
    }
    {
      // The handlers see a complete context or none: until they are in, no
      // signal is handled. So raw mode and the question of where the cursor
      // is can come first, and the answer travels while the rest is set up.
      BlockSignals blocked;
      EnterRawMode();
      SetTerminalHeld(true);
      AskCursorColumnEarly();
      SetSignalTerminal(in_, out_, original_, RawModes(original_));
      OpenSignalNotes();
      PublishLeaveSequence();
      InstallSignalHandlers();
    }
    UpdateSize();
    FollowSize();
    resize_pending_ = false;  // the size at start is no change
  } catch (...) {
    {
      BlockSignals blocked;
      SetTerminalHeld(false);
      DropCursorAnswer();
      tcsetattr(in_, TCSANOW, &original_);
      RestoreSignalHandlers();
    }
    CloseSignalNotes();
    ReleaseConsole();
    throw;
  }
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::EnterRawMode() {
  const termios raw = RawModes(original_);
  if (tcsetattr(in_, TCSANOW, &raw) != 0) {
    throw TerminalError(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
  }
  // tcsetattr succeeds when any one change took; check the ones that matter.
  termios now{};
  if (tcgetattr(in_, &now) != 0 || (now.c_lflag & (ICANON | ECHO)) != 0 ||
      (now.c_lflag & ISIG) == 0 || now.c_cc[VMIN] != 1) {
    throw TerminalError("the terminal did not take raw mode");
  }
}

void TerminalSession::Restore() {
  if (restored_) return;
  restored_ = true;
  if (UpdateSize()) {  // a resize not yet seen
    renderer_.TerminalResized();
    FollowSize();
  }
  if (TerminalHeld() && !region_placed_) PlaceRegion();  // ended before any frame
  if (TerminalHeld()) {
    // The last frame goes out with the signals open: on a stalled terminal
    // this write waits, and a kill must still end the program (its handler
    // hands the terminal back within its bound).
    std::string frame;
    if (TooSmall()) {
      // The program must not end on the notice, with nothing of its last
      // screen to be seen: its text is left as plain lines instead.
      frame = renderer_.RenderPlain(screen_, columns_);
    } else {
      frame = renderer_.Render(screen_);
    }
    if (bell_pending_) frame.push_back('\a');
    PublishLeaveSequence();  // for a signal that cuts the write short
    // With the hand-back bytes in the same write, all of them go out however
    // slowly the terminal takes them, as a frame does.
    Write(frame + LeaveBytesNow());
    PublishLeaveBytes({});  // out already: a signal now puts back the modes only
    published_.reset();
  }
  {
    BlockSignals blocked;  // a signal now would hand the terminal back twice
    HandBackTerminal();
    RestoreSignalHandlers();
  }
  CloseSignalNotes();
  ReleaseConsole();
}

// After SIGCONT (from Ctrl+Z or SIGSTOP): takes the terminal again, once it
// is this process's to take (see RetakeTerminal).
void TerminalSession::TakeTerminalAgain() {
  if (!RetakeTerminal(in_)) TerminalGone();  // never ours again
  paste_mode_on_ = false;  // the hand-back turned it off; the next frame asks again
}

void TerminalSession::Exit(int status) {
  Restore();
  std::exit(status);
}

void TerminalSession::TerminalGone() {
  // Ending by SIGHUP, as the kernel's hang-up signal would have ended us,
  // unless that signal is ignored or someone else's.
  const bool hangup_is_ours = HangupHandledHere();
  {
    BlockSignals blocked;
    SetTerminalHeld(false);  // nothing more is written to the dead terminal
    tcsetattr(in_, TCSANOW, &original_);
    RestoreSignalHandlers();
  }
  if (!SameDevice(STDERR_FILENO, in_)) {
    static constexpr char kMessage[] = "the terminal went away; ending\n";
    WriteAllFromHandler(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  }
  if (hangup_is_ours) {
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    sigprocmask(SIG_UNBLOCK, &hangup, nullptr);
    raise(SIGHUP);
  }
  _exit(1);  // no destructors or stdio flushes that might write to it
}

// ---------------------------------------------------------------------------
// Keys.
// ---------------------------------------------------------------------------

std::optional<Key> TerminalSession::NextKey(Console::KeyWait wait, const KeyFilter* filter) {
  if (wait == Console::KeyWait::kWait) {
    WaitUntilKeyReady(false);
    return TakeKey(filter);
  }
  // Keys already decoded go out first, without a system call: a paste is
  // handed out key by key at memory speed.
  if (!keys_.empty()) DrawNowAndThen();
  if (KeyReady()) return TakeKey(filter);
  ReadKeyboard();
  if (KeyReady()) return TakeKey(filter);
  Present();
  return std::nullopt;
}

// A key already decoded, taken without drawing or reading: signals (a new
// size among them) wait for the next read that may draw. Once a frame is
// due the run ends, so that the reader's next wait draws it, as a flood of
// keys is shown now and then while it lasts.
std::optional<Key> TerminalSession::TakeKeyInRun() {
  if (!KeyReady() || PasteFirst() || resize_pending_ || FrameDue()) return std::nullopt;
  return TakeKey(nullptr);
}

Console::Input TerminalSession::ReadInput() {
  WaitUntilKeyReady(true);
  return TakeReadInput();
}

std::optional<Console::Input> TerminalSession::ReadInputFor(std::chrono::milliseconds timeout) {
  if (!WaitUntilKeyReady(true, timeout)) return std::nullopt;
  return TakeReadInput();
}

// What ReadInput hands out once something is ready: a resize before the keys.
Console::Input TerminalSession::TakeReadInput() {
  if (resize_pending_) {
    resize_pending_ = false;
    return {Console::Input::Kind::kResize};
  }
  return TakeInput();
}

// Draws the screen when no key waits, then sleeps in poll() until a key (or
// a paste; with `resizes`, a resize to tell) can be handed out: true then;
// false when `timeout` passes first. The time stopped (Ctrl+Z, then fg)
// is no wait: the count goes on with what was left when the program goes
// on (from the start after a stop of unknown length, by SIGSTOP).
bool TerminalSession::WaitUntilKeyReady(bool resizes,
                                        std::optional<std::chrono::milliseconds> timeout) {
  Clock::time_point deadline{};
  if (timeout) deadline = Clock::now() + *timeout;
  std::chrono::milliseconds stopped_seen = stopped_total_;
  unsigned untimed_seen = untimed_continues_;
  for (;;) {
    if (!keys_.empty()) DrawNowAndThen();
    if (KeyReady() || (resizes && resize_pending_)) return true;
    ReadKeyboard();
    if (KeyReady() || (resizes && resize_pending_)) return true;
    Present();
    // The first frame may have read keys while it waited for the terminal's
    // answer (typed ahead, or with it): they must not wait for one more.
    if (KeyReady() || (resizes && resize_pending_)) return true;
    int timeout_ms = QuietTimeLeftMs();
    if (timeout) {
      const Clock::time_point now = Clock::now();
      // Continues are read with the keyboard just now.
      if (untimed_seen != untimed_continues_) deadline = now + *timeout;
      if (untimed_seen == untimed_continues_) deadline += stopped_total_ - stopped_seen;
      untimed_seen = untimed_continues_;
      stopped_seen = stopped_total_;
      if (now >= deadline) return false;
      // Rounded up: a wait rounded down would wake before the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      const int limit =
          static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
      if (timeout_ms < 0 || timeout_ms > limit) timeout_ms = limit;
    }
    Wait(timeout_ms);
  }
}

void TerminalSession::WaitForKeyPress(std::chrono::milliseconds timeout, const KeyFilter* filter) {
  ReadKeyboard();
  Present();
  // Keys already decoded, and one whose bytes had begun to come, were
  // pressed before the wait.
  const size_t waiting = keys_.size();
  carrying_ = decoder_.Pending();
  carried_keys_ = 0;
  const Clock::time_point end = Clock::now() + timeout;
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    // Rounded up: a wait rounded down would end the pause before its time.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    const int quiet = QuietTimeLeftMs();
    Wait(quiet >= 0 && quiet < left ? quiet : static_cast<int>(left));
    ReadKeyboard();
    if (KeyPressQueuedFrom(waiting + carried_keys_, filter)) break;
    Present();  // a resize during the pause is drawn at once
  }
  carrying_ = false;
}

// Whether a key, or a paste, waits at `index` or after it. A key the
// reader's filter does not take does not end a wait: to it no key was
// pressed.
bool TerminalSession::KeyPressQueuedFrom(size_t index, const KeyFilter* filter) const {
  for (size_t at = index; at < keys_.size(); ++at) {
    if (keys_[at] == kPasteMark || filter == nullptr || filter->Takes(Unpack(keys_[at]))) {
      return true;
    }
  }
  return false;
}

void TerminalSession::Beep() { bell_pending_ = true; }

// A key may be handed out when one waits and the screen it acts on is shown:
// while the notice of a too small terminal shows, none is.
bool TerminalSession::KeyReady() const {
  if (keys_.empty()) return false;
  if (!TooSmall()) return true;
  return !PasteFirst() && PassesNotice(Unpack(keys_.front()));
}

bool TerminalSession::PassesNotice(const Key& key) const {
  return std::find(passing_.begin(), passing_.end(), key) != passing_.end();
}

// While keys wait to be handed out nothing is drawn, so typing ahead skips the
// frames in between; but a flood of keys (a runaway program, a large file
// catted into the terminal) must leave the screen live: a frame, with the
// signals' notes taken in, at least every kFrameIntervalMs.
void TerminalSession::DrawNowAndThen() {
  if (!FrameDue()) return;
  HandleSignalNotes();
  Present();
}

bool TerminalSession::FrameDue() const {
  const Clock::time_point now = Clock::now();
  if (!last_frame_) {
    last_frame_ = now;
    return false;
  }
  return now - *last_frame_ >= std::chrono::milliseconds(kFrameIntervalMs);
}

// Whether ReadTerminal may read: fewer than kMaxQueuedKeys keys wait (beyond
// that the terminal holds the input, and a flood costs no memory), or the
// notice shows and what is read is dropped anyway.
bool TerminalSession::RoomForInput() const {
  return (keys_.size() < kMaxQueuedKeys && paste_bytes_ < kMaxQueuedPasteBytes) || TooSmall();
}

TerminalSession::QueuedKey TerminalSession::Pack(const Key& key) {
  return (key.character & 0x1FFFFFu) | (QueuedKey{static_cast<uint8_t>(key.code)} << 21) |
         (QueuedKey{static_cast<uint8_t>(key.mods)} << 26);
}

Key TerminalSession::Unpack(QueuedKey queued) {
  return {static_cast<KeyCode>((queued >> 21) & 0x1Fu), queued & 0x1FFFFFu,
          static_cast<Modifiers>((queued >> 26) & 0x0Fu)};
}

// The next key; nullopt when the next thing was an empty paste and no key
// waits after it.
std::optional<Key> TerminalSession::TakeKey(const KeyFilter* filter) {
  if (PasteFirst()) return TakePastedKey(filter);
  const Key key = Unpack(keys_.front());
  keys_.pop_front();
  return key;
}

// A paste is handed out as the keys it would be if typed, one character at
// a time, after one bell for what of it was dropped (for a reader with a
// filter, characters whose keys it does not take count as dropped).
std::optional<Key> TerminalSession::TakePastedKey(const KeyFilter* filter) {
  QueuedPaste& paste = pastes_.front();
  if (!paste.started) {
    paste.started = true;
    if (paste.dropped || (filter != nullptr && !FilterTakesPaste(*filter, paste.text))) {
      bell_pending_ = true;
      paste.dropped = false;
    }
  }
  // The text is the key decoder's: well-formed UTF-8.
  for (Utf8Reader reader(paste.text, paste.handed_out); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    paste.handed_out = reader.Offset();
    if (piece.broken) continue;
    const Key key = PastedKey(piece.character);
    if (paste.handed_out == paste.text.size()) {
      paste_bytes_ -= paste.text.size();
      pastes_.pop_front();
      keys_.pop_front();
    }
    return key;
  }
  // An empty paste is no key: it goes, and the next key is looked for.
  paste_bytes_ -= paste.text.size();
  pastes_.pop_front();
  keys_.pop_front();
  return KeyReady() ? TakeKey(filter) : std::nullopt;
}

// The next key, or the next paste whole (what of it is not yet handed out as
// keys).
Console::Input TerminalSession::TakeInput() {
  if (!PasteFirst()) {
    const Key key = Unpack(keys_.front());
    keys_.pop_front();
    return {Console::Input::Kind::kKey, key};
  }
  QueuedPaste paste = std::move(pastes_.front());
  pastes_.pop_front();
  keys_.pop_front();
  paste_bytes_ -= paste.text.size();
  return {Console::Input::Kind::kPaste, {}, paste.text.substr(paste.handed_out), paste.dropped};
}

// Queues a decoded key; a key typed while the notice shows is dropped (false).
bool TerminalSession::QueueKey(const Key& key) {
  const bool passes = TooSmall() && PassesNotice(key);
  if (TooSmall() && !passes) return false;
  if (passes) {
    keys_.push_front(Pack(key));  // ahead of keys that wait for the screen
  } else {
    keys_.push_back(Pack(key));
  }
  return true;
}

void TerminalSession::ReadKeyboard() {
  HandleSignalNotes();
  ReadTerminal();
  ResolveQuietTime();
}

// Reads the bytes the terminal has sent so far, without blocking, while
// there is room for their keys, and at most kMaxReadBytes in one call: a
// flood of bytes that make no key still leaves time to draw. A read is
// preceded by a poll unless the wait's own poll has just found bytes; a
// read that got fewer bytes than it asked for emptied the terminal's queue
// (raw mode hands out all there is), so what comes after it is left to the
// next look, which every reader makes before it draws. A typed key costs a
// read and no poll of its own.
void TerminalSession::ReadTerminal() {
  // A stop between a poll that found bytes and the read must leave them to
  // the read, which would otherwise wait for more: meanwhile the stop
  // handler keeps none, and the wait's poll counts only if it kept none
  // since.
  const ReadingTerminal reading;
  bool readable =
      std::exchange(terminal_readable_, false) && InputKeptSoFar() == input_kept_at_wait_;
  for (size_t taken = 0; taken < kMaxReadBytes && RoomForInput();) {
    if (!readable) {
      pollfd tty{in_, POLLIN, 0};
      const int ready = poll(&tty, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      if ((tty.revents & POLLIN) == 0) TerminalGone();  // POLLHUP, POLLERR, POLLNVAL
    }
    readable = false;
    unsigned char buffer[256];
    const ssize_t got = read(in_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) TerminalGone();  // end of file or EIO: hung up
    for (ssize_t i = 0; i < got; ++i) Decode(buffer[i]);
    taken += static_cast<size_t>(got);
    if (static_cast<size_t>(got) < sizeof buffer) return;
  }
}

// Queues a decoded key or paste; true when it was queued.
bool TerminalSession::Queue(const DecodeResult& result) {
  if (result.kind == DecodeResult::Kind::kKey) return QueueKey(result.key);
  if (result.kind == DecodeResult::Kind::kPaste) return QueuePaste(result.text, result.dropped);
  return false;
}

// Queues a paste in order with the keys; dropped, like a key, while the
// notice shows.
bool TerminalSession::QueuePaste(std::string text, bool dropped) {
  if (TooSmall()) return false;
  paste_bytes_ += text.size();
  pastes_.push_back({std::move(text), dropped});
  keys_.push_back(kPasteMark);
  return true;
}

void TerminalSession::Decode(unsigned char byte) {
  const bool continues = decoder_.Pending();
  DecodeResult result = decoder_.Feed(byte);
  // Read only while a sequence is pending (its quiet time), so taken only then.
  if (decoder_.Pending()) last_byte_ = Clock::now();
  if (result.kind == DecodeResult::Kind::kCursorReport) reported_column_ = result.report_column;
  if (Queue(result) && continues && carrying_) ++carried_keys_;
  if (result.kind != DecodeResult::Kind::kNeedMore) carrying_ = false;
}

// A lone ESC (or a sequence cut short) is settled once the line has been
// quiet for the decoder's escape time.
void TerminalSession::ResolveQuietTime() {
  if (!decoder_.Pending()) return;
  const int quiet = MillisecondsSince(last_byte_);
  if (quiet < decoder_.QuietTimeMs()) return;
  DecodeResult result = decoder_.Timeout(quiet);
  if (Queue(result) && carrying_) ++carried_keys_;
  if (result.kind != DecodeResult::Kind::kNeedMore) carrying_ = false;
}

// Milliseconds until a pending sequence is settled; -1 when none is pending.
int TerminalSession::QuietTimeLeftMs() const {
  if (!decoder_.Pending()) return -1;
  const int left = decoder_.QuietTimeMs() - MillisecondsSince(last_byte_);
  return left > 0 ? left : 0;
}

// Sleeps until the terminal has bytes there is room for, a signal left a
// note, or timeout_ms (-1: no limit) pass.
void TerminalSession::Wait(int timeout_ms) {
  const short input = RoomForInput() ? POLLIN : 0;  // a hang-up is reported anyway
  std::array<pollfd, 2> fds = {{{in_, input, 0}, {SignalNotesFd(), POLLIN, 0}}};
  input_kept_at_wait_ = InputKeptSoFar();
  const int ready = poll(fds.data(), fds.size(), timeout_ms);
  // Nothing was drawn meanwhile, nor needed to be: the screen is as fresh as
  // the frame before the wait.
  last_frame_.reset();
  terminal_readable_ = ready > 0 && (fds[0].revents & POLLIN) != 0;
  if (ready < 0) return;  // EINTR: a signal; the caller looks again
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (fds[0].revents & POLLIN) == 0) {
    TerminalGone();
  }
}

// ---------------------------------------------------------------------------
// Signals noted by the handlers, and the terminal's size.
// ---------------------------------------------------------------------------

void TerminalSession::HandleSignalNotes() {
  const SignalNotes notes = TakeSignalNotes();
  const bool resized = notes.resized;
  const bool continued = notes.continued;
  // A shell may have written on the screen meanwhile: redraw it all. It may
  // have read what the terminal held, too: the next read polls first.
  if (continued) terminal_readable_ = false;
  if (continued) TakeTerminalAgain();
  if (continued) {
    if (const std::optional<std::chrono::milliseconds> stopped = TakeTimeStopped()) {
      stopped_total_ += *stopped;
    } else {
      ++untimed_continues_;
    }
  }
  // What was typed before the stop, taken from the terminal by its handler
  // so that the shell does not read it, comes before anything typed since.
  if (continued) {
    for (const char byte : TakeKeptInput()) Decode(static_cast<unsigned char>(byte));
  }
  // A SIGWINCH that leaves the size as it was (a terminal, or a program
  // such as a multiplexer, may send them in numbers) redraws nothing; a new
  // size may have reflowed or cleared what the terminal shows.
  const bool size_changed = (resized || continued) && UpdateSize();
  if (continued) {
    renderer_.Relocate();  // inline, the region starts again at the cursor
  } else if (size_changed) {
    renderer_.TerminalResized();
  }
  if (size_changed) FollowSize();
}

bool TerminalSession::FollowsSize() const {
  return options_.screen_size == ScreenSize::kFollowTerminal && !options_.inline_region;
}

bool TerminalSession::NarrowsInline() const {
  return options_.inline_region && options_.min_columns > 0 &&
         options_.min_columns < options_.columns;
}

// Following the terminal's size: the model and the area drawn take the size
// just read, and ReadInput tells the program. A terminal that says nothing
// of its size keeps the size it had.
void TerminalSession::FollowSize() {
  if (rows_ <= 0 || columns_ <= 0) return;
  if (NarrowsInline()) {
    const auto width = static_cast<int>(std::clamp<int>(
        columns_, options_.min_columns, std::min<int>(options_.columns, Screen::kMaxColumns)));
    if (width == screen_.Columns()) return;
    screen_.Resize(screen_.Rows(), width);
    renderer_.Resize(renderer_.layout().rows, width);
    resize_pending_ = true;
    return;
  }
  if (!FollowsSize()) return;
  const int rows = Screen::ClampRows(rows_, columns_);
  const int columns = Screen::ClampColumns(columns_);
  if (rows == screen_.Rows() && columns == screen_.Columns()) return;
  screen_.Resize(rows, columns);
  renderer_.Resize(rows, columns);
  resize_pending_ = true;
}

// Reads the terminal's size; true when it differs from the one known.
bool TerminalSession::UpdateSize() {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) != 0) return false;
  const bool changed = rows_ != size.ws_row || columns_ != size.ws_col;
  rows_ = size.ws_row;
  columns_ = size.ws_col;
  return changed;
}

bool TerminalSession::TooSmall() const {
  // A terminal that reports no size (0 x 0) is taken to be large enough.
  // Inline, only the region has to fit; a model that follows the terminal
  // always fits, and beyond Screen's bounds the rest stays blank.
  if (FollowsSize()) return false;
  // A first row after text needs the columns up to its end.
  const RenderLayout& layout = renderer_.layout();
  const int columns = std::max<int>(layout.columns, renderer_.FirstRowEnd());
  return rows_ > 0 && columns_ > 0 && (rows_ < layout.rows || columns_ < columns);
}

// ---------------------------------------------------------------------------
// Output.
// ---------------------------------------------------------------------------

// Brings the terminal up to date with the model in one write.
void TerminalSession::Present() {
  if (!region_placed_) PlaceRegion();
  last_frame_.reset();
  std::string frame =
      TooSmall() ? renderer_.RenderTooSmall(rows_, columns_) : renderer_.Render(screen_);
  if (bell_pending_) frame.push_back('\a');
  bell_pending_ = false;
  if (!paste_mode_on_) {
    // With the first frame (and the first after Ctrl+Z and fg): the leave
    // bytes published below then turn it off again.
    frame.insert(0, kPasteModeOn);
    paste_mode_on_ = true;
  }
  // The hand-back bytes follow the frame before it is written: a signal
  // that lands as soon as the user can see the frame must already leave the
  // cursor below it. Without a frame, rows marked transient since the last
  // one are erased by a signal now.
  PublishLeaveSequence();
  if (!frame.empty()) Write(frame);
}

// Before the first frame, inline: where the region starts on a line that
// already holds text (see TerminalOptions::inline_start).
void TerminalSession::PlaceRegion() {
  region_placed_ = true;
  if (!AsksCursorColumn()) return;
  // After the text, a first row that fits goes at the cursor whatever its
  // column: it is drawn there while the answer is on its way, and stays
  // unless the answer says the line has no room for it.
  const bool drawn_early = DrawsBeforeAnswer();
  if (drawn_early) {
    renderer_.StartAtCursor(FirstRowColumns());
    Present();
  }
  const std::optional<int> column = AskCursorColumn();
  const int width = FirstRowColumns();
  std::optional<int> shift;  // from column 1 on the cursor's line; none: below it
  if (column == 1) {
    shift = 0;
  } else if (column && options_.inline_start == InlineStart::kAfterText &&
             (columns_ <= 0 || *column - 1 + width <= columns_)) {
    shift = static_cast<int>(*column - 1);
  }
  if (drawn_early && shift) {
    renderer_.PlaceFirstRow(*shift);
  } else if (drawn_early) {
    // Taken away again, and drawn below by the frame that follows.
    const std::string bytes = renderer_.LeaveCursorLine();
    PublishLeaveSequence();
    Write(bytes);
  } else if (!shift) {
    // Unknown, or no room after the text: the text stays, the region goes below.
    Write("\r\n");
  } else if (*shift > 0) {
    renderer_.ShiftFirstRow(*shift, width);
  }
}

// The question went out at set-up and its answer is not in: see PlaceRegion.
// A terminal too small for the region waits for it as before, and then
// shows the notice.
bool TerminalSession::DrawsBeforeAnswer() const {
  return options_.inline_start == InlineStart::kAfterText && cursor_asked_ && !reported_column_ &&
         !TooSmall();
}

bool TerminalSession::AsksCursorColumn() const {
  return options_.inline_region && options_.inline_start != InlineStart::kLineStart;
}

// At set-up, in raw mode with every signal blocked: the question goes out
// now when the terminal takes it at once (a stalled terminal must not hold
// a program that cannot be interrupted), else at the first frame.
void TerminalSession::AskCursorColumnEarly() {
  if (!AsksCursorColumn()) return;
  pollfd tty{out_, POLLOUT, 0};
  if (poll(&tty, 1, 0) != 1 || (tty.revents & POLLOUT) == 0) return;
  const ssize_t written = write(out_, kAskCursorPosition.data(), kAskCursorPosition.size());
  if (written <= 0) return;
  CursorQuestionSent();
  // A terminal with room for output takes four bytes; should it take fewer,
  // the rest follows as any write's does.
  const auto done = static_cast<size_t>(written);
  if (done < kAskCursorPosition.size()) Write(std::string(kAskCursorPosition.substr(done)));
}

// The question is out (or going out): its answer is awaited among the keys.
void TerminalSession::CursorQuestionSent() {
  cursor_asked_ = true;
  decoder_.AwaitCursorReport(true);
}

// When the set-up fails after the question went out: its answer is read
// and dropped (or given up after kCursorReportWait), so that it is neither
// echoed nor left for the shell once the modes are put back.
void TerminalSession::DropCursorAnswer() {
  if (!cursor_asked_ || reported_column_) return;
  const Clock::time_point deadline = Clock::now() + kCursorReportWait;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd tty{in_, POLLIN, 0};
    if (left.count() <= 0 || poll(&tty, 1, static_cast<int>(left.count())) != 1) return;
    char byte = 0;
    if (read(in_, &byte, 1) != 1 || byte == 'R') return;
  }
}

// The cursor's column as the terminal reports it, waiting at most
// kCursorReportWait; keys typed meanwhile are queued as ever.
std::optional<int> TerminalSession::AskCursorColumn() {
  if (!cursor_asked_) {
    CursorQuestionSent();
    Write(std::string(kAskCursorPosition));
  }
  const Clock::time_point deadline = Clock::now() + kCursorReportWait;
  while (!reported_column_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    Wait(static_cast<int>(left.count()));
    ReadKeyboard();
  }
  return reported_column_;
}

int TerminalSession::FirstRowColumns() const {
  const int columns = renderer_.layout().columns;
  const int wanted = options_.first_row_columns;
  return wanted > 0 && wanted < columns ? wanted : columns;
}

// Built and copied for the handlers only when what the bytes are made of
// changed since they were published: most frames (a key's glyph) change
// nothing of it.
void TerminalSession::PublishLeaveSequence() {
  const Renderer::LeaveState state = renderer_.LeaveStateNow();
  if (published_ && published_->renderer == state && published_->paste_mode_on == paste_mode_on_ &&
      published_->transient == transient_) {
    return;
  }
  PublishLeaveBytes(LeaveBytesNow());
  published_ = LeaveKey{state, paste_mode_on_, transient_};
}

// The hand-back: the renderer's (colours, cursor) and, once asked for,
// bracketed paste off again.
std::string TerminalSession::LeaveBytesNow() const {
  std::string bytes = renderer_.LeaveSequence(transient_);
  if (paste_mode_on_) bytes += kPasteModeOff;
  return bytes;
}

// Writes all of bytes, through partial writes, EINTR and a non-blocking
// descriptor; a write error means the terminal is gone.
void TerminalSession::Write(const std::string& bytes) {
  size_t done = 0;
  // Handed back by Ctrl+Z in the middle: the rest is not for the shell's
  // screen, and the screen is redrawn in full once taken again.
  while (done < bytes.size() && TerminalHeld()) {
    const ssize_t written = write(out_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd tty{out_, POLLOUT, 0};
      poll(&tty, 1, -1);
      continue;
    }
    TerminalGone();
  }
}

// ---------------------------------------------------------------------------
// The console: its model here, the terminal in the session.
// ---------------------------------------------------------------------------

// An inline console's model is its region from the start (the session would
// resize it so), rather than a whole screen's cells made only to be dropped.
TerminalConsole::TerminalConsole(int input_fd, int output_fd, const TerminalOptions& options)
    : Console(options.inline_region ? options.rows : Screen::kDefaultRows,
              options.inline_region ? options.columns : Screen::kDefaultColumns),
      session_(std::make_unique<TerminalSession>(screen_, transient_rows_, keys_behind_notice_,
                                                 input_fd, output_fd, options)) {
  SetKeysBehindNotice(options.keys_behind_notice);
}

TerminalConsole::~TerminalConsole() = default;

std::optional<Key> TerminalConsole::NextKey(KeyWait wait, const KeyFilter* filter) {
  return session_->NextKey(wait, filter);
}
Console::Input TerminalConsole::ReadInput() { return session_->ReadInput(); }
std::optional<Key> TerminalConsole::TakeKeyInRun() { return session_->TakeKeyInRun(); }
std::optional<Console::Input> TerminalConsole::ReadInputFor(std::chrono::milliseconds timeout) {
  return session_->ReadInputFor(timeout);
}
void TerminalConsole::Beep() { session_->Beep(); }
void TerminalConsole::WaitForKeyPress(std::chrono::milliseconds timeout, const KeyFilter* filter) {
  session_->WaitForKeyPress(timeout, filter);
}
void TerminalConsole::Exit(int status) { session_->Exit(status); }

}  // namespace fmtinput
