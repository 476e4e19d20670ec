// The terminal console's process-wide signal handling, private to the
// terminal backend: the handlers that hand the terminal back on a signal
// that ends the process, the stop on Ctrl+Z and the continue after it, the
// note pipe through which handlers wake the session, and the one-console
// claim. Handlers cannot reach the session, so what they need (the
// terminal's descriptors and modes, the bytes that hand it back) is kept
// here, set by the session through the calls below.
//
// The session's side of the bargain: it publishes the hand-back bytes
// (PublishLeaveBytes) whenever they change, before the frame that changes
// them is written, marks the terminal held or not (SetTerminalHeld) with
// the signals blocked (BlockSignals), reads the notes when SignalNotesFd is
// readable (TakeSignalNotes), and after a continue takes the terminal again
// with RetakeTerminal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fmtinput {

// Claims the process's one terminal console; false when one exists already.
// The first claim also sees to the exit: a console still open when the
// process exits (std::exit, or a return from main while it exists) hands
// the terminal back then, as on a signal.
bool ClaimConsole();
// Gives the claim up, for the next console.
void ReleaseConsole();

// The terminal the handlers hand back: its descriptors, the modes found
// (put back on every way out) and the raw modes (taken again after fg).
void SetSignalTerminal(int in, int out, const termios& original, const termios& raw);

// The note pipe: handlers write a byte to it, which wakes a poll on
// SignalNotesFd. OpenSignalNotes throws TerminalError on failure;
// CloseSignalNotes closes whatever is open.
void OpenSignalNotes();
void CloseSignalNotes();
int SignalNotesFd();

// What the handlers noted since the last call, read without blocking; the
// pipe is read only when a handler has noted something since (a flag each
// sets after its note), so that a call with nothing noted makes no system
// call.
struct SignalNotes {
  bool resized = false;    // SIGWINCH
  bool continued = false;  // SIGCONT, or a stop of ours ended
};
SignalNotes TakeSignalNotes();

// The bytes a hand-back writes (rows erased, colours, cursor, paste mode
// off), at most 512 of them; a handler sees these or the ones published before, never a
// mix.
void PublishLeaveBytes(std::string_view bytes);

// Installs the handlers (throws TerminalError when a step fails); called with
// every signal blocked (a BlockSignals in scope). RestoreSignalHandlers puts back
// the ones found, for every signal installed.
void InstallSignalHandlers();
void RestoreSignalHandlers();
// Whether SIGHUP is handled here (it had its default when installed).
bool HangupHandledHere();

// Whether the terminal is the session's to hand back. While false no
// handler touches it, and the session's writes stop.
bool TerminalHeld();
void SetTerminalHeld(bool held);

// Hands the terminal back if held: the published bytes within a short bound
// (unless the terminal is gone), then the modes found. Call from a handler
// or with the signals blocked. Marks it no longer held. It never stops the
// process (SIGTTOU and SIGTTIN are held meanwhile) and leaves alone a
// terminal whose foreground is another group's, even one that became so
// halfway.
void HandBackTerminal();

// True unless the terminal's foreground process group is another one; a
// terminal that is not the controlling one has no foreground to lose.
bool InForeground(int fd);
// Waits, stopped by SIGTTOU as any background job, until this process may
// set the terminal's modes; no signal is blocked meanwhile. False when the
// terminal refuses for good (an orphaned background group gets EIO).
bool WaitForForeground(int fd);
// After a continue: waits for the foreground, then puts the raw modes back
// and marks the terminal held. False when it can never be taken again.
bool RetakeTerminal(int fd);

// Ctrl+Z while keys wait unread (typed during a check, say): the stop
// handler reads them from the terminal before handing it back, so that the
// shell, which reads the terminal while the program is stopped, does not
// take them (raw mode's NOFLSH has the terminal keep them through the
// signal). TakeKeptInput hands them out, oldest first, once; the session
// decodes them after the continue, before anything read since.
std::string TakeKeptInput();
// How many times the stop handler has kept input: a poll that found bytes
// before a keep may have found the ones kept.
int InputKeptSoFar();
// How long the process stood stopped by Ctrl+Z (the stop handler's stop,
// from the stop to the continue) since the last call, in all; nullopt when
// no such stop ended since (a continue after SIGSTOP, which no handler
// sees, or a SIGCONT alone).
std::optional<std::chrono::milliseconds> TakeTimeStopped();
// While one exists, the stop handler keeps nothing: the reader has found
// bytes and is about to read them, and a read of a queue emptied under it
// would wait for the next key.
class ReadingTerminal {
 public:
  ReadingTerminal();
  ~ReadingTerminal();
  ReadingTerminal(const ReadingTerminal&) = delete;
  ReadingTerminal& operator=(const ReadingTerminal&) = delete;
};

// Writes all of bytes, through EINTR; gives up on an error. Safe in a
// handler.
void WriteAllFromHandler(int fd, const char* bytes, size_t size);

// Blocks every signal but SIGTTOU and SIGTTIN for the lifetime of the
// object, so that a hand-back in progress is not raced by a handler doing
// the same.
class BlockSignals {
 public:
  BlockSignals();
  ~BlockSignals();
  BlockSignals(const BlockSignals&) = delete;
  BlockSignals& operator=(const BlockSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace fmtinput
