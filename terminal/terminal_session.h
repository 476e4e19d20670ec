// The terminal console's working parts: raw mode, the key queue and the
// renderer, kept out of the public header so that a program that uses the
// console includes no POSIX terminal header and none of ours but the
// console's. TerminalConsole owns one and forwards to it; the contract of
// every call is in terminal_console.h. The process-wide signal handling it
// relies on is in terminal_signals.h.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "fmtinput/console/screen.h"
#include "fmtinput/console/terminal_console.h"
#include "key_decoder.h"
#include "renderer.h"

namespace fmtinput {

class TerminalSession {
 public:
  // Takes the terminal for the console whose screen model is `screen`.
  // `transient` holds the console's transient rows (Console::TransientRows),
  // `passing` the keys that pass the notice of a terminal too small
  // (Console::KeysBehindNotice).
  TerminalSession(Screen& screen, const std::vector<int>& transient,
                  const std::vector<Key>& passing, int input_fd, int output_fd,
                  const TerminalOptions& options);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  std::optional<Key> NextKey(Console::KeyWait wait, const KeyFilter* filter);
  Console::Input ReadInput();
  std::optional<Console::Input> ReadInputFor(std::chrono::milliseconds timeout);
  std::optional<Key> TakeKeyInRun();
  void Beep();
  void WaitForKeyPress(std::chrono::milliseconds timeout, const KeyFilter* filter);
  [[noreturn]] void Exit(int status);

 private:
  using Clock = std::chrono::steady_clock;

  void EnterRawMode();
  void TakeTerminalAgain();
  void ReadKeyboard();
  void ReadTerminal();
  void Decode(unsigned char byte);
  void ResolveQuietTime();
  int QuietTimeLeftMs() const;
  void Wait(int timeout_ms);
  void HandleSignalNotes();
  bool UpdateSize();
  bool FollowsSize() const;
  bool NarrowsInline() const;
  void FollowSize();
  bool TooSmall() const;
  bool KeyReady() const;
  bool PassesNotice(const Key& key) const;
  bool RoomForInput() const;
  void DrawNowAndThen();
  bool FrameDue() const;  // kFrameIntervalMs since the terminal was last brought up to date
  std::optional<Key> TakeKey(const KeyFilter* filter);
  std::optional<Key> TakePastedKey(const KeyFilter* filter);
  void Present();
  void PlaceRegion();
  bool DrawsBeforeAnswer() const;
  bool AsksCursorColumn() const;
  void AskCursorColumnEarly();
  void CursorQuestionSent();
  std::optional<int> AskCursorColumn();
  void DropCursorAnswer();
  int FirstRowColumns() const;
  void PublishLeaveSequence();
  std::string LeaveBytesNow() const;
  void Write(const std::string& bytes);
  [[noreturn]] void TerminalGone();
  void Restore();

  Screen& screen_;                     // the console's model, drawn by Present
  const std::vector<int>& transient_;  // erased on the hand-back
  const std::vector<Key>& passing_;    // keys that pass the notice
  // What the hand-back bytes last published were built from (the rows they
  // erase among it); none before the first and after the last.
  struct LeaveKey {
    Renderer::LeaveState renderer;
    bool paste_mode_on;
    std::vector<int> transient;
    friend bool operator==(const LeaveKey&, const LeaveKey&) = default;
  };
  std::optional<LeaveKey> published_;
  TerminalOptions options_;
  int in_;
  int out_;
  termios original_;  // the modes found, put back on every way out
  KeyDecoder decoder_;
  Renderer renderer_;
  // A decoded key waiting to be handed out, packed into four bytes: the
  // character's 21 bits, the KeyCode's 5, the modifiers' 4; so held, a flood
  // of keys costs four bytes a key. kPasteMark stands for the paste at the
  // front of pastes_.
  using QueuedKey = uint32_t;
  static constexpr QueuedKey kPasteMark = QueuedKey{1} << 31;
  static QueuedKey Pack(const Key& key);
  static Key Unpack(QueuedKey queued);
  struct QueuedPaste {
    std::string text;  // UTF-8
    bool dropped;
    size_t handed_out = 0;  // bytes already handed out as keys
    bool started = false;   // its bell (if any) has been decided
  };
  bool QueueKey(const Key& key);
  bool QueuePaste(std::string text, bool dropped);
  bool Queue(const DecodeResult& result);
  bool PasteFirst() const { return !keys_.empty() && keys_.front() == kPasteMark; }
  bool KeyPressQueuedFrom(size_t index, const KeyFilter* filter) const;
  Console::Input TakeInput();
  bool WaitUntilKeyReady(bool resizes,
                         std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  Console::Input TakeReadInput();

  // Most keys kept decoded; past them the terminal holds the input.
  static constexpr size_t kMaxQueuedKeys = 4096;
  // Most bytes read in one go, and the longest time between frames while
  // keys wait to be handed out.
  static constexpr size_t kMaxReadBytes = 16384;
  static constexpr int kFrameIntervalMs = 25;

  // Most bytes of pasted text kept waiting, over all pastes.
  static constexpr size_t kMaxQueuedPasteBytes = size_t{256} * 1024;

  std::deque<QueuedKey> keys_;      // decoded, not yet handed out
  std::deque<QueuedPaste> pastes_;  // the pastes among keys_, in order
  size_t paste_bytes_ = 0;          // their text's bytes
  bool paste_mode_on_ = false;      // bracketed paste asked of the terminal
  // When the terminal was last brought up to date: taken at the first look
  // after a frame or a wait (empty until then), so that a typed key, which
  // never asks, reads no clock for it.
  mutable std::optional<Clock::time_point> last_frame_;
  Clock::time_point last_byte_;  // for the ESC quiet time: kept while a sequence is pending
  int rows_ = 0;                 // terminal size; 0 when the terminal does not say
  int columns_ = 0;
  bool bell_pending_ = false;
  bool resize_pending_ = false;  // following the size: ReadInput has a resize to tell
  bool restored_ = false;
  bool region_placed_ = false;          // the region was placed, at the first frame
  bool cursor_asked_ = false;           // the cursor's place was asked (at set-up, or then)
  std::optional<int> reported_column_;  // the terminal's answer, once it came
  // During WaitForKeyPress: a sequence begun before the wait, and the keys it
  // yielded since, which count as already waiting.
  bool carrying_ = false;
  size_t carried_keys_ = 0;
  // The last wait's poll found bytes on the terminal, and nothing has read
  // them since: the next read needs no poll of its own.
  bool terminal_readable_ = false;
  int input_kept_at_wait_ = 0;  // InputKeptSoFar() as that poll began
  // The time stopped by Ctrl+Z, in all, and the continues after a stop of
  // unknown length: a timed wait goes on after the first, starts again
  // after the second.
  std::chrono::milliseconds stopped_total_{0};
  unsigned untimed_continues_ = 0;
};

}  // namespace fmtinput
