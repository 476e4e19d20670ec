// A terminal for tests: a pseudo-terminal whose output is read by libvterm.
//
// A test starts a program (an executable, or a function in a forked child) on
// the slave side of a pty the way a shell does: a small stand-in shell process
// leads a new session with the pty as its controlling terminal and runs the
// program in a process group of its own, in the foreground. So job control
// and signals from the keyboard (Ctrl+C, Ctrl+\, Ctrl+Z) and from the kernel
// (SIGWINCH, SIGHUP on hang-up) work as in a real terminal; in particular
// Ctrl+Z really stops the program (the kernel ignores stop signals sent to a
// group without a parent in its session, which a program that led its own
// session would be). The stand-in shell reports the program's stops and end
// to the test over a pipe. The test types bytes into the master side and reads what the
// program wrote through libvterm's screen: the cells, their colours, and the
// cursor's place, visibility and shape, as a user would see them.
//
// Typical use:
//   PtyTerminal term;                        // 25 rows x 80 columns
//   term.SpawnFunction([] { ...; return 0; });
//   ASSERT_TRUE(term.WaitForText(3, "Test"));
//   term.Send("\r");
//   EXPECT_EQ(term.WaitExit(), 0);
//
// Nothing is read from the pty unless a test calls Pump, one of the WaitFor
// functions, or WaitExit; all of them pump. libvterm's answers to terminal
// queries (the cursor position report to CSI 6 n among them) are typed back
// to the program as a terminal's would be, when pumped; AnswerQueries(false)
// makes a terminal that answers none.
// Rows and columns are counted from 1 throughout.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/screen.h"

struct VTerm;
struct VTermScreen;

namespace fmtinput {

class PtyTerminal {
 public:
  // WaitExit's answer when the child did not end in time (it is then killed).
  static constexpr int kTimedOut = INT_MIN;
  // Cell colours that are not one of the 16 PC palette entries.
  static constexpr int kDefaultColour = -1;  // the terminal's default (no SGR colour set)
  static constexpr int kOtherColour = -2;    // some colour outside the 16

  struct CellInfo {
    std::u32string chars;           // the characters in the cell; empty for an erased cell
    int fg_index = kDefaultColour;  // PC palette index 0-15, or one of the two above
    int bg_index = kDefaultColour;
    bool reverse = false;
    bool bold = false;
    int width = 1;              // columns the cell's character takes (2: a wide one)
    bool continuation = false;  // the right half of a wide character (chars empty)
  };

  // Opens a pty of the given size. Throws std::runtime_error on failure.
  explicit PtyTerminal(int rows = 25, int cols = 80);
  // Kills a child that is still running and closes the pty.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts argv (argv[0] looked up in PATH) on the pty. The environment is the
  // test's, with TERM=xterm-256color, then each "NAME=value" of extra_env.
  void Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {});
  // Runs body in a forked child on the pty (stdin, stdout and stderr on the
  // slave); the child exits with body's result (120 if it throws). The same
  // environment rules as Spawn apply. The child must not rely on the test
  // framework: report through the exit status.
  void SpawnFunction(std::function<int()> body, const std::vector<std::string>& extra_env = {});

  // Types bytes into the terminal, as a keyboard would.
  void Send(std::string_view bytes);
  // Whether libvterm's answers to queries reach the program (true at first).
  void AnswerQueries(bool on) { answer_queries_ = on; }
  // Types as much of bytes as the terminal takes at once, without waiting or
  // pumping (a writer as fast as the terminal allows); returns how many.
  size_t TrySend(std::string_view bytes);
  // Writes as much of `pending` as the pty takes at once and removes it from
  // the front, then feeds libvterm whatever output is there. When the pty
  // takes nothing and no output is there, waits up to timeout_ms for either.
  // A writer that keeps the pty full without waiting for the program's
  // output, as a fast paste does. False once the pty is closed.
  bool WriteAndPump(std::string_view& pending, int timeout_ms);
  // Writes bytes to the slave side as a program would (through the pty's
  // output processing) and pumps until libvterm has read all of them. For
  // tests of code that produces terminal output without a child process.
  void Display(std::string_view bytes);
  // Waits up to timeout_ms for output and feeds all that is there to
  // libvterm. False once the pty is closed or hung up.
  bool Pump(int timeout_ms);
  // Pumps until pred() holds once the output has come to rest (true) or
  // timeout_ms pass (false).
  bool WaitFor(const std::function<bool()>& pred, int timeout_ms = 5000);
  // Pumps until the 1-based row contains text (UTF-8) as a substring.
  bool WaitForText(int row, std::string_view text, int timeout_ms = 5000);
  // Pumps until the raw output since byte offset `since` contains `bytes`.
  bool WaitForOutput(std::string_view bytes, size_t since = 0, int timeout_ms = 5000);
  // Pumps until no output has come for quiet_ms (at most timeout_ms in all);
  // true when the output went quiet.
  bool WaitForQuiet(int quiet_ms = 200, int timeout_ms = 5000);
  // Pumps until the program has read every byte typed so far (the slave
  // side's input queue is empty); false after timeout_ms. Lets a test know
  // that keys were taken before it changes something else, such as the size.
  // The kernel moves typed bytes to that queue a moment after Send returns
  // (through the pty's flip buffer), so it first pumps for 50 ms.
  bool WaitForInputRead(int timeout_ms = 5000);
  // Waits, without reading the program's output, until the pty takes no
  // more of it (its buffer is full: a program writing now blocks, or is
  // told to wait); false after timeout_ms. For tests of a stalled terminal.
  bool WaitForOutputFull(int timeout_ms = 5000);

  // The row as UTF-8, an erased cell as a space, trailing spaces kept; a
  // wide character once for its two cells.
  std::string RowText(int row) const;
  // Every row, one per line, for failure messages.
  std::string ScreenText() const;
  // From now on, a terminal that grows takes lines back from its scrollback
  // at the top, moving what it shows (the cursor with it) down, as xterm
  // and VTE do; without, it adds blank rows at the bottom.
  void KeepScrollback() { keep_scrollback_ = true; }
  // The lines scrolled off the top and not taken back, oldest first,
  // trailing blanks cut.
  std::vector<std::string> ScrollbackText() const;
  // The cell at (row, col) as libvterm shows it; an empty CellInfo outside
  // the terminal.
  CellInfo Cell(int row, int col) const;
  // Where libvterm's cursor is (1-based).
  int CursorRow() const;
  int CursorCol() const;
  // Whether the program has the cursor shown (DECTCEM); shown at start.
  bool CursorVisible() const { return cursor_visible_; }
  // libvterm's VTERM_PROP_CURSORSHAPE: 1 block, 2 underline, 3 bar.
  int CursorShape() const { return cursor_shape_; }
  bool CursorBlink() const { return cursor_blink_; }
  // True while the program has the alternate screen switched on.
  bool AltScreen() const { return alt_screen_; }
  // Bells (BEL) received so far.
  int Bells() const { return bells_; }
  // Lines scrolled off the top so far: a full-screen program should scroll none.
  int ScrolledLines() const { return scrolled_lines_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Total bytes the program wrote, and the raw bytes from an offset on.
  size_t BytesReceived() const { return raw_.size(); }
  std::string RawOutputSince(size_t offset) const;

  // Pumps what is already there, then resizes the pty (the kernel sends
  // SIGWINCH to the program) and libvterm's screen.
  void Resize(int rows, int cols);
  // Sends a signal to the program.
  void Signal(int sig);
  // Waits for the program to end, pumping its output meanwhile. Returns its
  // exit status, or minus the number of the signal that ended it, or
  // kTimedOut (after killing it). Later calls return the same answer.
  int WaitExit(int timeout_ms = 5000);
  // True when the program has ended (does not wait).
  bool Exited();
  // Pumps until the program is stopped (Ctrl+Z, SIGTSTP); false after
  // timeout_ms. Continue it with Signal(SIGCONT), as a shell's fg does.
  bool WaitStopped(int timeout_ms = 5000);
  // Hangs the terminal up, as closing a terminal window does.
  void CloseMaster();
  // The slave side's current modes (the pty stays open on the slave side in
  // this process, so the modes persist after the child ends).
  termios SlaveTermios() const;
  // The slave side's file status flags (O_NONBLOCK and the like): the
  // program's descriptors on the pty share them, as a shell's and its
  // children's do.
  int SlaveStatusFlags() const;
  pid_t pid() const { return pid_; }
  // The slave side's device name, for a test that opens it itself.
  const std::string& SlaveName() const { return slave_name_; }

 private:
  struct Report {  // what the stand-in shell tells the test
    char kind;     // 'P' the program's pid, 'S' stopped, 'C' continued, 'X' ended
    int value;     // the pid, or the exit status / minus the signal
  };
  // Pumps until no output follows for a few milliseconds (or the deadline
  // passes, or the pty closes).
  bool Settled(std::chrono::steady_clock::time_point deadline);
  void StartChild(const std::function<void()>& run, const std::vector<std::string>& extra_env);
  [[noreturn]] void RunShell(int report_fd, const std::function<void()>& run,
                             const std::vector<std::string>& extra_env);
  void ReadReports(int timeout_ms);
  void Feed(const char* bytes, size_t size);

  friend struct VTermCallbacks;  // libvterm's screen callbacks, in the .cpp
  static void Answer(const char* bytes, size_t size, void* user);

  int rows_;
  int cols_;
  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
  pid_t pid_ = -1;        // the program
  pid_t shell_pid_ = -1;  // the stand-in shell, our child
  int report_ = -1;       // read end of the shell's report pipe
  bool ended_ = false;
  bool stopped_ = false;
  int exit_result_ = kTimedOut;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string raw_;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  bool cursor_blink_ = false;
  bool alt_screen_ = false;
  int bells_ = 0;
  int scrolled_lines_ = 0;
  std::vector<std::string> scrollback_;  // the cells of each line, as bytes
  bool keep_scrollback_ = false;
  bool answer_queries_ = true;
};

// Appends a code point to a UTF-8 string (for building expected rows).
std::string Utf8(std::u32string_view text);

// A model colour as the PC palette index CellInfo reads a terminal's colours
// as: the 16 named colours in the PC's order (blue 1, red 4, ...),
// PtyTerminal::kOtherColour for every other colour.
int PcPaletteIndex(Color colour);

}  // namespace fmtinput
