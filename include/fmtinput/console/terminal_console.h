// The terminal backend: the console on a real terminal (xterm-compatibles,
// tmux, GNU screen, the Linux console) through POSIX termios and ECMA-48 /
// xterm control sequences.
//
// Drawing acts on the screen model (see Console); the model reaches the
// terminal only when the program waits (ReadKey, ReadInput, a TryReadKey
// that finds no key, WaitForKeyPress) or ends, as the difference from what
// the terminal shows, in one write. While keys are already waiting to be read nothing is drawn, so
// typing ahead skips the frames in between, but for one frame every 25 ms:
// a flood of input leaves the screen live. At most 4096 decoded keys wait;
// beyond them the input is left to the terminal to hold (and the writer to
// wait), so that memory stays flat however fast keys come.
//
// The terminal is in raw mode from the constructor to the destructor or
// Exit: no echo, no line editing, CR not turned into LF, no XON/XOFF
// flow control, but Ctrl+C, Ctrl+\ and Ctrl+Z still raise their signals. On
// every signal whose default action ends the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, ..., the real-time signals and
// the faults) the terminal gets its modes back, colours reset and the cursor
// shown in its default shape, and the process ends by that signal; one that
// was ignored (or had another handler) when the console was made is left so.
// A process that exits while a console is open (std::exit, say from a check
// callback, or a return from main with the console never destroyed) gets
// the same hand-back at exit, with the exit status it asked for; the screen
// shows the last frame drawn before it. The hand-back never waits for a terminal that takes no
// output: what it takes within 50 ms is written, the modes are put back, and the process ends.
// Ctrl+Z hands the terminal back and stops, once; on SIGCONT the console takes it again (waiting,
// as a background job, until it is in the foreground) and redraws fully. The stop takes nothing for
// granted about who holds the terminal: under a wrapper (a script, a subshell, $(...), a pipeline)
// the wrapper stops at once and the shell may take the terminal back while the console is still
// handing it over; the console then leaves the shell's terminal alone and is never stopped by it,
// and a job the shell continues before the console has stopped is not stopped again. The alternate
// screen is never used: the last screen stays when the program ends.
//
// Job control: a process that is not in the terminal's foreground (started
// with &, continued with bg, or run by timeout, which gives its child a
// process group of its own) waits, stopped by SIGTTOU as any job that sets
// a terminal's modes, until it is brought to the foreground; it blocks no
// signal meanwhile, so kill %1 (SIGTERM with SIGCONT), timeout's SIGTERM and
// a hang-up end it at once. A termination signal that comes with a SIGCONT is
// acted on before the terminal is taken again.
//
// The screen is the terminal's size, followed after every resize, unless
// TerminalOptions::screen_size asks for the fixed 80x25 screen of the legacy
// call and the demo (see ScreenSize). A terminal smaller than that fixed
// screen (or, inline, than the region) shows a notice of the size needed
// instead of the screen; the program goes on and the screen comes back,
// fully drawn, as soon as the terminal is large enough. While the notice
// shows no key acts but those let through (TerminalOptions::
// keys_behind_notice, Console::SetKeysBehindNotice: a form's cancel key):
// keys typed then are read and dropped, for the user cannot see what they
// would change (keys typed before it showed wait, and act once the screen is
// back). A program that ends while the notice shows leaves its screen's text
// as plain lines, cut to the terminal's width, instead of the notice. A
// larger one shows the screen at its top-left. A SIGWINCH redraws the
// screen in full only when the size changed.
//
// Pasted text: the terminal's bracketed-paste mode is on from the first frame
// to every hand-back (the destructor, the signals, Ctrl+Z; on again after fg),
// so that a paste arrives as one event (ReadInput), at most 65536
// characters of it kept, in UTF-8. The readers of single keys hand a paste
// out as the keys it would be if typed, in order; a paste that never ends is
// ended by half a second of quiet.
//
// TERM=dumb is refused as no terminal is (TerminalError). With NO_COLOR set
// (to anything but the empty text) no colour is written: the field, and any
// cell on a background other than black, shows in reverse video.
//
// When the terminal goes away (hang-up: read gives end of file or EIO, or poll
// reports POLLHUP/POLLERR) the process ends at once, writing nothing more to
// the terminal: by SIGHUP's default action, as the hang-up signal itself
// would end it, or with exit status 1 when SIGHUP is ignored (nohup) or
// handled by someone else. A message goes to stderr only when stderr is not
// that terminal.
//
// Keys read: the bytes are decoded by the console's key decoder (its header
// lists the sequences understood), with the terminal's erase character (VERASE) as
// Backspace; a lone ESC is the Esc key after the escape delay of quiet:
// ESCDELAY milliseconds when that is set to a number (at most
// 10000), else 100 ms (a lone Esc waits that long; Esc then another key
// within it is Alt+that key).
//
// One TerminalConsole may exist at a time in a process: signal handlers are
// process-wide.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fmtinput/console/console.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Setting the terminal up failed. The message is one line, meant for stderr
// after the program's name; nothing was written to the terminal and whatever
// had been changed is back as it was.
struct TerminalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The size of the console's screen model.
enum class ScreenSize {
  // 80x25 whatever the terminal's size (the PC text screen of the legacy
  // call and the demo, which ask for it); a larger terminal shows it at its
  // top-left, a smaller one shows a notice instead.
  kFixed,
  // The terminal's size, read at start and after every SIGWINCH: the model
  // is resized (keeping what fits, see Screen::Resize), the whole terminal
  // is drawn, and ReadInput returns an Input of kind kResize so that the
  // program can lay itself out again. Only for the full screen: an inline
  // region keeps the rows and columns it was given. The default.
  kFollowTerminal,
};

// Inline: where the region starts when the line the cursor is on already
// holds text (a script's prompt printed with printf 'Phone: ').
enum class InlineStart {
  // Column 1 of the cursor's line, drawn over whatever it holds.
  kLineStart,
  // As read -p: the region's first row starts at the cursor's column, after
  // the text, which stays; the rows below start at column 1. A first row
  // that would not fit between the cursor and the terminal's right edge
  // starts on the next line instead, at column 1, as under kBelowText.
  // Once after the text, the region also needs the columns up to that
  // row's end: a terminal narrowed below them shows the notice there.
  kAfterText,
  // The next line, at column 1, when the cursor is not at column 1: the
  // text stays whole above the region.
  kBelowText,
};

// How the console shows its screen on the terminal.
struct TerminalOptions {
  // The terminal's size by default; kFixed for a program written for the
  // 80x25 screen, which then sees exactly that screen.
  ScreenSize screen_size = ScreenSize::kFollowTerminal;
  // false: the whole screen at the terminal's top-left (see screen_size).
  // true: only the screen's first `rows`
  // rows and `columns` columns, as a region starting at the line the cursor
  // is on (see the Renderer's inline layout): earlier output stays above it,
  // the terminal scrolls to make room, and the notice shows only when the
  // terminal is narrower than `columns` or lower than `rows`. After Ctrl+Z
  // and fg the region starts again at the cursor's new line.
  bool inline_region = false;
  // Inline, other than kLineStart: the console asks the terminal where the
  // cursor is (CSI 6 n) as soon as it has set the terminal's modes (else
  // before the first frame), and at the first frame waits up to 100 ms for
  // the answer, reading what is typed meanwhile as keys. At column 1 the
  // region starts there, as with kLineStart. A terminal that does not
  // answer in time has the region start on the next line (CR LF first), so
  // that nothing on the cursor's line is ever drawn over; an answer that
  // comes later is taken for one and dropped, never typed (until it has
  // come, CSI 1 ; m R, Ctrl+F3 and the like, is taken for it). After Ctrl+Z
  // and fg the region starts again at column 1 of the cursor's new line.
  InlineStart inline_start = InlineStart::kLineStart;
  // kAfterText: how many of the first row's columns are drawn after the
  // text (the prompt and the field; what the row holds beyond them is not
  // shown); 0 (or more than `columns`): all of `columns`. These are the
  // columns that must fit right of the cursor.
  int first_row_columns = 0;
  // The region's size, which is the screen model's: Rows() and Columns()
  // are the region's.
  int rows = 25;     // 1 to Screen::kMaxRows (fewer on a screen of many columns: Screen::ClampRows)
  int columns = 80;  // 1 to Screen::kMaxColumns
  // Inline, when 1 to columns - 1: the region narrows with the terminal,
  // down to min_columns (a narrower terminal shows the notice), and widens
  // again up to `columns`; the screen model is then exactly the region
  // (rows x its width), and ReadInput tells of every change of width with a
  // kResize. 0: the region keeps `columns`.
  int min_columns = 0;
  // Cells in the console's normal colours (7 on 0) are written in the
  // terminal's own colours, so that text around the fields keeps the look of
  // a light- or dark-themed terminal.
  bool default_colours = false;
  // Keys that still reach the program while the notice of a
  // too small terminal shows, such as a form's cancel key: every other key
  // typed then is dropped. One of them typed behind keys still waiting
  // goes first. The console's first Console::KeysBehindNotice (RunForm adds
  // its cancel key to them while it runs).
  std::vector<Key> keys_behind_notice{};
};

class TerminalSession;

class TerminalConsole final : public Console {
 public:
  // Takes the terminal on input_fd / output_fd (normally both the same tty;
  // standard input and output when not given): checks both are terminals,
  // installs the signal handling and enters raw mode. Writes nothing yet:
  // the first frame comes at the first wait. Throws TerminalError when
  // either is not a terminal, when TERM is "dumb", when another
  // TerminalConsole exists, or when a step fails.
  TerminalConsole() : TerminalConsole(0, 1) {}
  explicit TerminalConsole(const TerminalOptions& options) : TerminalConsole(0, 1, options) {}
  TerminalConsole(int input_fd, int output_fd, const TerminalOptions& options = {});
  // Draws the last frame and hands the terminal back as Exit does, but
  // returns instead of ending the process.
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // As ReadKey (which draws the screen when no key waits, then sleeps in
  // poll() until a key is complete), but a paste (the terminal's bracketed
  // paste) comes whole, as one Input of kind kPaste; the readers of single
  // keys hand it out as its keys. Following the terminal's size, a resize is
  // an Input of kind kResize, returned before the keys that wait (the model
  // already has the new size); the readers of single keys pass resizes by.
  Input ReadInput() override;
  // As ReadInput, the wait in poll() limited to `timeout`: nullopt when
  // nothing came in that time. A key whose bytes are still coming when it
  // passes stays for the next read. The time the program is stopped (Ctrl+Z
  // until fg) is no wait: the count goes on with what was left when it
  // goes on (from the start after a SIGSTOP, whose length is not known).
  std::optional<Input> ReadInputFor(std::chrono::milliseconds timeout) override;
  // The next of the keys typed ahead or pasted without brackets that are
  // decoded and waiting: the screen shows only when the program waits (now
  // and then during a long run of keys), so a run changes nothing on the
  // terminal.
  std::optional<Key> TakeKeyInRun() override;
  // Rings the bell (BEL) with the next frame; bells rung before one frame
  // sound once.
  void Beep() override;
  // Draws the screen, then returns after `timeout`, or as soon as a key is
  // pressed during the wait; that key stays queued. Keys that were already
  // waiting, decoded or not yet read, do not shorten the wait; with a
  // `filter` neither does a key it does not take: to such a reader it is no
  // key.
  void WaitForKeyPress(std::chrono::milliseconds timeout,
                       const KeyFilter* filter = nullptr) override;
  // Draws the last frame, hands the terminal back (colours reset, cursor
  // shown in the terminal's default shape at column 1 below the last row with
  // text, modes restored) and exits with `status`. Only a program that
  // wants to end right there needs it: destroying the console hands the
  // terminal back the same way.
  [[noreturn]] void Exit(int status) override;

 protected:
  // Reads what the terminal has sent; without waiting, a lone ESC whose
  // quiet time has not passed yet is not a key yet, and the screen is drawn
  // when no key waits.
  std::optional<Key> NextKey(KeyWait wait, const KeyFilter* filter) override;

 private:
  std::unique_ptr<TerminalSession> session_;
};

}  // namespace fmtinput

#pragma GCC visibility pop
