// input_bench: our editor against `whiptail --inputbox` and `dialog
// --inputbox`, each started on an 80x25 pseudo-terminal of its own
// (TERM=xterm-256color, read by libvterm) and fed the same bytes, with `cat`
// on a raw pty beside them as the floor no program can beat.
//
// The programs, and what each is measured on:
//   ours        field_probe with a field of 60 digit positions holding
//               "123456789", as wide as the peers' boxes: every typed
//               digit writes one cell and the cursor moves on, as in the
//               peers' boxes (equal work for the bytes, latency, CPU and
//               paste figures);
//   demo        the demonstration's case 1, "(999)-(99)-(9999) SS number":
//               its own bytes row, beside its own lower bound (from the
//               ninth digit on the cursor stays on the last placeholder);
//               start-up and idle CPU;
//   long        field_probe with the widest format, 32,767 characters: CPU
//               per key for every kind of editing key;
//   whiptail, dialog
//               `--inputbox "Enter Data:" 8 60 123456789`;
//   floor       `cat` on a raw pty: the key comes straight back, so its
//               latency is the pty round trip and the reader's own time;
//   formatted-input, formatted-input form
//               the command for scripts, inline: one field of 30 '&'
//               positions after the prompt "Enter Data: ", and a form of
//               three such fields (Name:, Phone:, Born:), against
//               `whiptail --inputbox` and `dialog --inputbox` with an empty
//               value and against a `dialog --form` of three empty fields
//               30 wide: start-up, idle CPU, bytes per typed digit, and in
//               the forms the bytes of moving to the next field and back.
//
// Figures:
//   bytes       twenty digits typed one at a time; each key's output counted
//               once the screen shows the key and the output has been quiet
//               for kSettleMs; beside it the lower bound of each key (the
//               changed cells written as one run, the cursor moved by the
//               shortest means: 1 byte for a glyph after which the cursor
//               moves on, 2 when it must stay, 0 for no change);
//   latency     in each of `runs` rounds every program is started afresh and
//               typed `latency_keys` keys (a digit, then Backspace, again and
//               again, so that every key changes the screen), interleaved
//               key by key between the programs; from writing the key to the
//               moment the screen shows its effect, cursor included. Median
//               and p99 pooled over all keys of all rounds; the time added
//               over the floor; the ratios to whiptail paired round by round,
//               with their spread. On a shared machine the top 1% is mostly
//               other processes' work, the floor's as much as anyone's: a key
//               during which the program or the benchmark waited 0.1 ms or
//               more on a run queue (/proc/PID/schedstat) counts as
//               disturbed, and the p99 of the undisturbed keys is given too;
//   CPU/key     run time from the scheduler's accounting (/proc/PID/schedstat)
//               over the latency keys;
//   paste       `paste_keys` keys (the same pairs, then a tail of ten digits
//               that leaves a state seen nowhere before), written as fast as
//               the pty takes them while its output is read: time to the
//               final screen, frames drawn (write calls, /proc/PID/io), the
//               longest time without output while it lasts, once per round;
//   memory      PSS and anonymous memory (/proc/PID/smaps_rollup) sampled
//               during the paste and after it, and VmHWM;
//   long keys   CPU per key, each key measured alone;
//   idle CPU    utime + stime over `idle_seconds` of waiting in the field;
//   start-up    from starting the program to its first complete frame;
//   moves       a form's keys to the next field (Tab for ours, Down for
//               dialog) twice and to the previous one (Up) twice, after the
//               typed digits: the bytes each move made the program write.
//
// Every program's screen is checked against a model of its edit line after
// every key, so a program that drops or mangles keys is noticed, not timed.
// Every wait has a time limit, and an alarm ends the whole run. The Markdown
// table goes to stdout, progress and problems to stderr.
//
// A table row is one RowSpec-like builder in Rows(): adding a program for a
// row (the command-line prompt, for one) is a Subject and a row reading its
// figures.
#include <signal.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"
#include "testing/pty_terminal.h"
#include "tests/field_probe.h"

#ifndef FI_BENCH_OURS
#define FI_BENCH_OURS ""
#endif
#ifndef FI_BENCH_PROBE
#define FI_BENCH_PROBE ""
#endif
#ifndef FI_BENCH_CLI
#define FI_BENCH_CLI ""
#endif

namespace fmtinput {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// What a terminal's keys send.
constexpr std::string_view kBackspaceKey = "\x7f";
constexpr std::string_view kLeftKey = "\x1b[D";
constexpr std::string_view kRightKey = "\x1b[C";
constexpr std::string_view kHomeKey = "\x1b[H";
constexpr std::string_view kEndKey = "\x1b[F";
constexpr std::string_view kInsKey = "\x1b[2~";
constexpr std::string_view kDelKey = "\x1b[3~";
constexpr std::string_view kTabKey = "\t";
constexpr std::string_view kUpKey = "\x1b[A";
constexpr std::string_view kDownKey = "\x1b[B";
// Output quiet for this long counts as settled: the key's output is complete.
constexpr int kSettleMs = 25;
// Between latency keys, where only the screen's state (checked as well)
// matters, a shorter quiet time keeps the rounds short.
constexpr int kLatencySettleMs = 10;
constexpr int kKeyTimeoutMs = 3000;
constexpr int kFrameTimeoutMs = 10000;
constexpr int kPasteTimeoutMs = 30000;
// Memory is sampled this often while a paste lasts.
constexpr int kMemorySampleMs = 2;
// A program under valgrind may need long to write its profile when it ends.
constexpr int kQuitTimeoutMs = 30000;
// The whole run ends by this alarm if something still hangs.
constexpr unsigned kWatchdogSeconds = 1200;
// The value every field starts with (our case 1).
const std::string kInitialValue = "123456789";
// The field as wide as the peers' boxes, and where field_probe puts it.
constexpr int kWideLength = 60;
constexpr int kProbeRow = 12;
constexpr int kProbeColumn = 10;

// How much work each figure gets; --quick shrinks it for trial runs.
struct Workload {
  int typed_digits = 20;
  int runs = 5;
  int latency_keys = 400;
  int paste_keys = 10000;
  int idle_seconds = 3;
  int starts = 7;
  int long_repeats = 10;      // keys of each kind into the widest format, one at a time
  int long_paste_keys = 200;  // and in a paste
  int cli_idle_seconds = 5;   // formatted-input and the peers' empty boxes waiting
};

// ---------------------------------------------------------------------------
// What the screen should show

// The edit line's cells as expected on screen, and the cursor.
struct View {
  int row = 0;
  int col = 0;
  std::string text;
  int cursor_row = 0;
  int cursor_col = 0;
  bool operator==(const View&) const = default;
};

// The cells from (row, col) on as ASCII: an erased cell is a space, any
// other character '?'. RowText would give UTF-8, whose byte offsets are not
// columns once a box-drawing character stands on the row.
std::string CellText(const PtyTerminal& term, int row, int col, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && col + static_cast<int>(i) <= term.cols(); ++i) {
    const PtyTerminal::CellInfo cell = term.Cell(row, col + static_cast<int>(i));
    if (cell.chars.empty()) {
      text.push_back(' ');
    } else if (cell.chars.size() == 1 && cell.chars[0] < 0x80) {
      text.push_back(static_cast<char>(cell.chars[0]));
    } else {
      text.push_back('?');
    }
  }
  return text;
}

// True when the terminal shows the view: its text, and a visible cursor where
// the view has it.
bool Shows(const PtyTerminal& term, const View& view) {
  return term.CursorVisible() && term.CursorRow() == view.cursor_row && term.CursorCol() == view.cursor_col &&
         CellText(term, view.row, view.col, view.text.size()) == view.text;
}

// True when some row of the screen contains `text` (ASCII).
bool ScreenContains(const PtyTerminal& term, std::string_view text) {
  for (int row = 1; row <= term.rows(); ++row) {
    if (CellText(term, row, 1, static_cast<size_t>(term.cols())).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

int Digits(int number) { return number < 10 ? 1 : number < 100 ? 2 : 3; }

// The fewest bytes that move the cursor along a row: right by rewriting the
// cells in between (one byte each) or by CUF, left by BS or CUB.
int MoveCost(int from, int to) {
  const int distance = std::abs(to - from);
  if (distance == 0) return 0;
  const int csi = 3 + (distance == 1 ? 0 : Digits(distance));
  return std::min(distance, csi);
}

// The fewest bytes that take a terminal from `before` to `after` on the edit
// line: the changed cells written as one run (a cell between two changed
// ones costs a byte either way) and the cursor moved there and on.
int LowerBound(const View& before, const View& after) {
  int cost = 0;
  int cursor = before.cursor_col;
  const size_t width = std::min(before.text.size(), after.text.size());
  std::optional<size_t> first;
  size_t last = 0;
  for (size_t i = 0; i < width; ++i) {
    if (before.text[i] == after.text[i]) continue;
    if (!first) first = i;
    last = i;
  }
  if (first) {
    const int from = after.col + static_cast<int>(*first);
    const int to = after.col + static_cast<int>(last);
    cost += MoveCost(cursor, from) + (to - from + 1);
    cursor = to + 1;
  }
  return cost + MoveCost(cursor, after.cursor_col);
}

// A program's edit line as its keys should leave it.
class LineModel {
 public:
  virtual ~LineModel() = default;
  // True once the first frame is complete on screen; finds the edit line.
  virtual bool FirstFrameShown(const PtyTerminal& term) = 0;
  // Applies one key, as the terminal sends it, to the model.
  virtual void Apply(std::string_view key) = 0;
  // What the screen should show now.
  virtual View Expected() const = 0;
  // True when the terminal shows what the model expects.
  virtual bool ShownOn(const PtyTerminal& term) const { return Shows(term, Expected()); }
  virtual std::unique_ptr<LineModel> Clone() const = 0;
};

// Our demonstration's case 1: format "(999)-(99)-(9999) SS number" at row 11,
// column 20, overtype mode. Only the format's digits are placeholders. A
// digit overwrites the cell under the cursor and moves to the next
// placeholder (staying on the last); Backspace blanks the cell under the
// cursor and moves to the placeholder on its left (staying on the first).
// Written out here independently of the editor.
class OurCaseOne final : public LineModel {
 public:
  OurCaseOne() : text_(kFormat) {
    size_t next = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (IsPlaceholder(i)) {
        text_[i] = next < kInitialValue.size() ? kInitialValue[next] : ' ';
        ++next;
      }
    }
    cursor_ = NextPlaceholder(0, +1);
  }

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, "Test Formated Input") && Shows(term, Expected());
  }

  void Apply(std::string_view key) override {
    if (key == kBackspaceKey) {
      text_[cursor_] = ' ';
      cursor_ = NextPlaceholder(cursor_, -1);
    } else {
      text_[cursor_] = key[0];
      cursor_ = NextPlaceholder(cursor_, +1);
    }
  }

  View Expected() const override {
    const int cursor_col = kColumn + static_cast<int>(cursor_);
    return View{kRow, kColumn, text_, kRow, cursor_col};
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<OurCaseOne>(*this); }

 private:
  static constexpr std::string_view kFormat = "(999)-(99)-(9999) SS number";
  static constexpr int kRow = 11;
  static constexpr int kColumn = 20;

  static bool IsPlaceholder(size_t index) { return kFormat[index] >= '0' && kFormat[index] <= '9'; }

  // The nearest placeholder from `from` (0-based) in direction `step`, not
  // counting `from` itself; `from` when there is none.
  static size_t NextPlaceholder(size_t from, int step) {
    for (size_t i = from + static_cast<size_t>(step); i < kFormat.size(); i += static_cast<size_t>(step)) {
      if (IsPlaceholder(i)) return i;
    }
    return IsPlaceholder(from) ? from : NextPlaceholder(from, -step);
  }

  std::string text_;
  size_t cursor_ = 0;  // 0-based index into the field
};

// field_probe's field, as the editor itself leaves it after each key: the
// cells up to the screen's right edge, and the cursor there, clamped to
// column 80.
class ProbeField final : public LineModel {
 public:
  ProbeField(std::string format, std::string value, int row, int column)
      : format_(std::move(format)),
        value_(std::move(value)),
        row_(row),
        column_(column),
        editor_(std::make_unique<FieldEditor>(format_, PrefillField(value_, format_), 0, nullptr)) {}

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, "field probe") && Shows(term, Expected());
  }

  void Apply(std::string_view key) override {
    history_.emplace_back(key);
    editor_->HandleEditingKey(KeyString(key));
  }

  View Expected() const override {
    const std::string text = CharactersToBytes(editor_->field_text());
    const size_t visible = std::min(text.size(), static_cast<size_t>(80 - column_ + 1));
    const int cursor = std::clamp(column_ + editor_->cursor_pos() - 1, 1, 80);
    return View{row_, column_, text.substr(0, visible), row_, cursor};
  }

  std::unique_ptr<LineModel> Clone() const override {
    auto copy = std::make_unique<ProbeField>(format_, value_, row_, column_);
    for (const std::string& key : history_) copy->Apply(key);
    return copy;
  }

 private:
  // The KeyString the terminal backend makes of the bytes of a key.
  static std::string KeyString(std::string_view key) {
    if (key == kBackspaceKey) return "\b";
    if (key == kLeftKey) return ExtendedKey(scan::kLeft);
    if (key == kRightKey) return ExtendedKey(scan::kRight);
    if (key == kHomeKey) return ExtendedKey(scan::kHome);
    if (key == kEndKey) return ExtendedKey(scan::kEnd);
    if (key == kInsKey) return ExtendedKey(scan::kIns);
    if (key == kDelKey) return ExtendedKey(scan::kDel);
    return std::string(key);
  }

  std::string format_;
  std::string value_;
  int row_;
  int column_;
  std::unique_ptr<FieldEditor> editor_;
  std::vector<std::string> history_;
};

// A peer's input box: a line of text, the cursor after its last character,
// digits appended and Backspace taking the last one away. The rest of the
// line is drawn with `fill` (whiptail '_', dialog blank). The line is found
// in the first frame where the initial value stands followed by `fill`.
class PeerLine final : public LineModel {
 public:
  PeerLine(std::string marker, char fill) : marker_(std::move(marker)), fill_(fill), value_(kInitialValue) {}

  bool FirstFrameShown(const PtyTerminal& term) override {
    if (!ScreenContains(term, marker_)) return false;
    const std::string needle = value_ + fill_;
    for (int row = 1; row <= term.rows(); ++row) {
      const size_t at = CellText(term, row, 1, static_cast<size_t>(term.cols())).find(needle);
      if (at == std::string::npos) continue;
      row_ = row;
      col_ = static_cast<int>(at) + 1;
      if (Shows(term, Expected())) return true;
    }
    return false;
  }

  void Apply(std::string_view key) override {
    if (key != kBackspaceKey) {
      value_ += key;
    } else if (!value_.empty()) {
      value_.pop_back();
    }
  }

  View Expected() const override {
    return View{row_, col_, value_ + fill_, row_, col_ + static_cast<int>(value_.size())};
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<PeerLine>(*this); }

 private:
  std::string marker_;
  char fill_;
  std::string value_;
  int row_ = 0;
  int col_ = 0;
};

// `cat` on a raw pty: every byte typed comes back as it is. A key counts as
// shown once all bytes typed so far are back.
class EchoFloor final : public LineModel {
 public:
  bool FirstFrameShown(const PtyTerminal& term) override {
    base_ = term.BytesReceived();
    return ScreenContains(term, kReady);
  }
  void Apply(std::string_view key) override { typed_ += key.size(); }
  View Expected() const override { return View{}; }
  bool ShownOn(const PtyTerminal& term) const override { return term.BytesReceived() >= base_ + typed_; }
  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<EchoFloor>(*this); }

  // What the shell prints once the pty is raw and cat is about to start.
  static constexpr std::string_view kReady = "raw";

 private:
  size_t base_ = 0;
  size_t typed_ = 0;
};

// Empty fields one below the other, each `fill` where nothing is typed, as
// formatted-input, `--inputbox ""` and `dialog --form` draw them: digits go
// in at the cursor, `next` and `previous` move to the neighbouring field,
// whose cursor then stands on its first cell (all three programs do so). The
// first frame is complete once `marker` is on the screen and the cursor is
// visible in the first field. Every field is checked on every key, so a move
// that disturbs the field left is noticed too.
class BoxFields final : public LineModel {
 public:
  struct Layout {
    std::string marker;
    int row = 0;     // of the first field; the others follow, a row each
    int column = 0;  // of every field's first cell
    int fields = 1;
    char fill = ' ';
  };
  BoxFields(Layout layout, std::string next, std::string previous)
      : layout_(std::move(layout)),
        next_(std::move(next)),
        previous_(std::move(previous)),
        values_(static_cast<size_t>(layout_.fields)) {}

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, layout_.marker) && ShownOn(term);
  }

  void Apply(std::string_view key) override {
    if (!next_.empty() && key == next_) {
      current_ = std::min(current_ + 1, layout_.fields - 1);
      cursor_ = 0;
    } else if (!previous_.empty() && key == previous_) {
      current_ = std::max(current_ - 1, 0);
      cursor_ = 0;
    } else {
      // The benchmark types at the end of a field's value only.
      values_[static_cast<size_t>(current_)] += key;
      ++cursor_;
    }
  }

  View Expected() const override { return FieldView(current_); }

  bool ShownOn(const PtyTerminal& term) const override {
    for (int field = 0; field < layout_.fields; ++field) {
      const View view = FieldView(field);
      if (CellText(term, view.row, view.col, view.text.size()) != view.text) return false;
    }
    return Shows(term, Expected());
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<BoxFields>(*this); }

 private:
  View FieldView(int field) const {
    const int row = layout_.row + field;
    const std::string& value = values_[static_cast<size_t>(field)];
    return View{row, layout_.column, value + layout_.fill, layout_.row + current_, layout_.column + cursor_};
  }

  Layout layout_;
  std::string next_;
  std::string previous_;
  std::vector<std::string> values_;
  int current_ = 0;
  int cursor_ = 0;  // within the current field, 0-based
};

// ---------------------------------------------------------------------------
// The programs

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::function<std::unique_ptr<LineModel>()> make_model;
  // The keys that end the program, sent at the end of a session so that a
  // profiler the program runs under can write its data; empty: killed.
  std::string quit_keys;
};

// The same environment for every program: a UTF-8 locale, and nothing that
// would change a peer's size, colours or key timing.
const std::vector<std::string> kEnvironment = {
    "LANG=C.UTF-8", "LC_ALL=C.UTF-8",      "LINES",    "COLUMNS", "ESCDELAY", "NEWT_COLORS", "DIALOGRC",
    "DIALOGOPTS",   "NCURSES_NO_UTF8_ACS", "TERMINFO", "TERMCAP"};

std::string WideFormat() { return std::string(kWideLength, '9'); }

// The widest format: eight placeholders, a run of 16,000 literals, then a
// phone number pattern over and over to the end. The value fills all but
// the last ten placeholders, so that insert mode has room and re-packs
// everything behind the cursor.
std::string LongFormat() {
  std::string format = "99999999" + std::string(16000, '-');
  while (format.size() < static_cast<size_t>(kMaxFieldLength)) format += "(999) 999-9999 ";
  format.resize(static_cast<size_t>(kMaxFieldLength));
  return format;
}

std::string LongValue(const std::string& format) {
  const auto placeholders =
      static_cast<size_t>(std::count_if(format.begin(), format.end(), [](char c) { return c >= '0' && c <= '9'; }));
  std::string value;
  for (size_t i = 0; i + 10 < placeholders; ++i) value.push_back(static_cast<char>('0' + i % 10));
  return value;
}

struct Programs {
  std::vector<std::string> ours_prefix;
  std::string demo;
  std::string probe;
  std::string cli;  // formatted-input
};

std::vector<std::string> Prefixed(const Programs& programs, std::vector<std::string> argv) {
  std::vector<std::string> all = programs.ours_prefix;
  all.insert(all.end(), argv.begin(), argv.end());
  return all;
}

Subject ProbeSubject(const Programs& programs, const std::string& name, const std::string& format,
                     const std::string& value) {
  return {name,
          Prefixed(programs, {programs.probe, EscapeBytes(value), EscapeBytes(format), std::to_string(kProbeRow),
                              std::to_string(kProbeColumn)}),
          [format, value] { return std::make_unique<ProbeField>(format, value, kProbeRow, kProbeColumn); }, "\tq"};
}

struct SubjectSet {
  Subject ours, demo, long_format, whiptail, dialog, floor;
  // formatted-input against the peers' empty boxes: one field, and a form
  // of three.
  Subject prompt, whiptail_prompt, dialog_prompt, form, dialog_form;
};

// The field of the command-line prompt and of the form: 30 positions that
// take anything.
const std::string kCliFormat(30, '&');

// Where each program puts its first field on the 80x25 screen: formatted-input
// inline from the top row (the field after the 12 columns of "Enter Data: ",
// the form's after its longest label "Phone:" and a space); whiptail and
// dialog in the middle of their centred boxes.
BoxFields::Layout PromptLayout() { return {"Enter done", 1, 13, 1, ' '}; }
BoxFields::Layout FormLayout() { return {"Enter/Tab next", 1, 8, 3, ' '}; }
BoxFields::Layout WhiptailLayout() { return {"<Cancel>", 12, 13, 1, '_'}; }
BoxFields::Layout InputboxLayout() { return {"<Cancel>", 12, 13, 1, ' '}; }
BoxFields::Layout DialogFormLayout() { return {"<Cancel>", 10, 22, 3, ' '}; }

// A form's keys to the next and the previous field, as each program takes them.
constexpr std::string_view kFormNext = kTabKey;
constexpr std::string_view kDialogFormNext = kDownKey;
constexpr std::string_view kFormPrevious = kUpKey;

Subject CliSubjects(const Programs& programs, std::string name, std::vector<std::string> args,
                    const BoxFields::Layout& layout, std::string_view next) {
  args.insert(args.begin(), programs.cli);
  return {std::move(name), Prefixed(programs, std::move(args)),
          [layout, next = std::string(next)] {
            return std::make_unique<BoxFields>(layout, next, std::string(kFormPrevious));
          },
          std::string(1, key::kCtrlX)};
}

Subject PeerBox(std::string name, std::vector<std::string> argv, const BoxFields::Layout& layout,
                std::string_view next) {
  return {std::move(name), std::move(argv),
          [layout, next = std::string(next)] {
            return std::make_unique<BoxFields>(layout, next, std::string(kFormPrevious));
          },
          "\x1b"};
}

SubjectSet MakeSubjects(const Programs& programs) {
  const std::string long_format = LongFormat();
  // The peers' boxes are 60 wide, so that every line typed here fits.
  return {
      ProbeSubject(programs, "ours", WideFormat(), kInitialValue),
      {"demo", Prefixed(programs, {programs.demo}), [] { return std::make_unique<OurCaseOne>(); }, "\t"},
      ProbeSubject(programs, "long", long_format, LongValue(long_format)),
      {"whiptail",
       {"whiptail", "--inputbox", "Enter Data:", "8", "60", kInitialValue},
       [] { return std::make_unique<PeerLine>("<Cancel>", '_'); },
       "\x1b"},
      {"dialog",
       {"dialog", "--inputbox", "Enter Data:", "8", "60", kInitialValue},
       [] { return std::make_unique<PeerLine>("<Cancel>", ' '); },
       "\x1b"},
      {"floor",
       {"sh", "-c", "stty raw -echo && printf " + std::string(EchoFloor::kReady) + " && exec cat"},
       [] { return std::make_unique<EchoFloor>(); },
       ""},
      CliSubjects(programs, "formatted-input", {"--format", kCliFormat, "--prompt", "Enter Data: "}, PromptLayout(),
                  {}),
      PeerBox("whiptail --inputbox \"\"", {"whiptail", "--inputbox", "Enter Data:", "8", "60", ""}, WhiptailLayout(),
              {}),
      PeerBox("dialog --inputbox \"\"", {"dialog", "--inputbox", "Enter Data:", "8", "60", ""}, InputboxLayout(), {}),
      CliSubjects(programs, "formatted-input form",
                  {"--field", "a", "Name:", kCliFormat, "--field", "b", "Phone:", kCliFormat, "--field", "c",
                   "Born:", kCliFormat},
                  FormLayout(), kFormNext),
      PeerBox("dialog --form", {"dialog", "--form", "Sign-up", "12", "60",     "3", "Name:", "1",  "1",  "",
                                "1",      "10",     "30",      "30", "Phone:", "2", "1",     "",   "2",  "10",
                                "30",     "30",     "Born:",   "3",  "1",      "",  "3",     "10", "30", "30"},
              DialogFormLayout(), kDialogFormNext),
  };
}

// ---------------------------------------------------------------------------
// /proc

std::string ProcPath(pid_t pid, const char* file) { return "/proc/" + std::to_string(pid) + "/" + file; }

// utime + stime of the process in clock ticks, or nothing when it is gone.
std::optional<long long> CpuTicks(pid_t pid) {
  std::ifstream in(ProcPath(pid, "stat"));
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The command name may hold spaces and parentheses: fields count from the last ')'.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  // After the name: state (3) ... utime (14), stime (15).
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// Nanoseconds the process has run on a CPU (the first field of
// /proc/PID/schedstat: the scheduler's own accounting), or nothing when it
// is gone or the kernel keeps no such count.
std::optional<double> RunNanoseconds(pid_t pid) {
  std::ifstream in(ProcPath(pid, "schedstat"));
  double nanoseconds = 0;
  if (!(in >> nanoseconds)) return std::nullopt;
  return nanoseconds;
}

// Nanoseconds the process has waited on a run queue for a CPU (the second
// field of /proc/PID/schedstat); pid 0 stands for this process.
std::optional<double> WaitNanoseconds(pid_t pid) {
  std::ifstream in(pid == 0 ? std::string("/proc/self/schedstat") : ProcPath(pid, "schedstat"));
  double run = 0;
  double wait = 0;
  if (!(in >> run >> wait)) return std::nullopt;
  return wait;
}

// A latency key during which the program or the benchmark waited this long
// for a CPU was held up by other processes: it counts as disturbed.
constexpr double kDisturbedWaitNs = 100'000;

// The value of the line "name: value ..." of a /proc file, or nothing.
std::optional<double> ProcField(pid_t pid, const char* file, std::string_view name) {
  std::ifstream in(ProcPath(pid, file));
  for (std::string line; std::getline(in, line);) {
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
      return std::stod(line.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

struct Memory {
  double pss_kib = 0;
  double anon_kib = 0;
};

std::optional<Memory> ReadMemory(pid_t pid) {
  const std::optional<double> pss = ProcField(pid, "smaps_rollup", "Pss");
  const std::optional<double> anon = ProcField(pid, "smaps_rollup", "Anonymous");
  if (!pss || !anon) return std::nullopt;
  return Memory{*pss, *anon};
}

// ---------------------------------------------------------------------------
// Statistics and text

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  // The nearest-rank quantile: the smallest value with at least q of all at or below it.
  const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[rank == 0 ? 0 : rank - 1];
}

double Median(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::optional<double> MedianOf(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  return Median(values);
}

std::optional<double> MaxOf(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  return *std::max_element(values.begin(), values.end());
}

// Control bytes as C escapes, for showing what a key made a program write.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 0x1b) {
      out += "\\e";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string Digit(int index) { return std::string(1, static_cast<char>('0' + index % 10)); }

// ---------------------------------------------------------------------------
// What is measured, per program

struct Figures {
  // Bytes: per typed digit, its output, its size and its lower bound.
  std::vector<std::string> key_outputs;
  std::vector<double> key_bytes;
  std::vector<double> key_bounds;
  // Latency: every key of every round, and each round's median and p99.
  std::vector<double> latencies;
  std::vector<double> undisturbed;  // the keys during which nobody waited for a CPU
  std::vector<double> round_undisturbed_p99s;
  std::vector<double> round_medians;
  std::vector<double> round_p99s;
  std::vector<double> round_cpu_us;  // CPU per key in each round
  // Paste, once per round.
  std::vector<double> paste_ms;
  std::vector<double> paste_frames;
  std::vector<double> paste_gap_ms;
  std::vector<double> pss_kib;  // the peak of each round's samples
  std::vector<double> anon_kib;
  std::vector<double> hwm_kib;
  std::optional<double> idle_cpu_s;
  std::vector<double> startups;
  // Moves to another field of a form: each move's output and its size.
  std::vector<std::string> move_outputs;
  std::vector<double> move_bytes;
  // Keys into the widest format: the kind of key and its CPU time.
  std::vector<std::pair<std::string, double>> key_cpu_us;
  std::vector<std::pair<std::string, double>> paste_key_cpu_us;  // per key of a paste of one kind
  std::vector<std::string> problems;
};

using FigureBook = std::map<std::string, Figures>;

void Progress(const std::string& subject, const std::string& what) {
  std::fprintf(stderr, "[%s] %s\n", subject.c_str(), what.c_str());
}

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

  // Reads whatever output is there, without waiting.
  void Drain() { term_.Pump(0); }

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

  // Paste number `round`: `count` keys written as fast as the pty takes
  // them. Ten Backspaces take the previous paste's tail away again (so that
  // every line stays short), digit/Backspace pairs follow, and a tail of ten
  // digits, counting down from a start that differs from round to round,
  // leaves a state that the screen shows only when all keys are handled.
  void Paste(int round, int count) {
    if (broken_) return;
    constexpr int kTail = 10;
    std::vector<std::string> keys(kTail, std::string(kBackspaceKey));
    for (int i = 0; i < count - 2 * kTail; ++i) {
      keys.push_back(i % 2 == 0 ? Digit(i / 2) : std::string(kBackspaceKey));
    }
    for (int i = kTail - 1; i >= 0; --i) keys.push_back(Digit(i + round));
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

using Sessions = std::vector<std::unique_ptr<Session>>;

// Starts a fresh session of each subject; the ones that start take part.
Sessions StartSessions(const std::vector<const Subject*>& subjects, FigureBook& book) {
  Sessions sessions;
  for (const Subject* subject : subjects) {
    auto session = std::make_unique<Session>(*subject, book[subject->name]);
    if (session->Start(nullptr)) sessions.push_back(std::move(session));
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

// Start-up times, the programs' starts interleaved round by round.
void RunStartups(const std::vector<const Subject*>& subjects, int rounds, FigureBook& book) {
  for (int round = 0; round < rounds; ++round) {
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
  std::vector<const Subject*> subjects = {&set.ours, &set.whiptail, &set.dialog, &set.floor};
  Sessions sessions = StartSessions(subjects, book);
  if (round == 0) {
    Sessions demo = StartSessions({&set.demo}, book);
    Progress("all", "idle for " + std::to_string(work.idle_seconds) + " s");
    for (auto& session : demo) session->BeginIdle();
    MeasureIdle(sessions, work.idle_seconds);
    for (auto& session : demo) session->EndIdle();
    Progress("all", "typing " + std::to_string(work.typed_digits) + " digits");
    for (auto& session : demo) session->MeasureBytesPerKey(work.typed_digits);
    for (auto& session : sessions) {
      if (session->name() != set.floor.name) session->MeasureBytesPerKey(work.typed_digits);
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
    if (session->name() != set.floor.name) session->Paste(round, work.paste_keys);
  }
}

// The moves measured in a form: two to the next field, two back.
std::vector<std::string_view> FormMoves(std::string_view next) { return {next, next, kFormPrevious, kFormPrevious}; }

// formatted-input against the peers' empty boxes: the start-ups interleaved
// start by start, then all five programs waiting in their fields at once
// (idle CPU), then digits typed into each one's (first) field, and in the
// two forms the moves to the next field and back.
void RunCommandLine(const SubjectSet& set, const Workload& work, FigureBook& book) {
  const std::vector<const Subject*> subjects = {&set.prompt, &set.whiptail_prompt, &set.dialog_prompt, &set.form,
                                                &set.dialog_form};
  Progress("formatted-input", "start-up, " + std::to_string(work.starts) + " rounds");
  RunStartups(subjects, work.starts, book);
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

// Keys of every kind into the widest format, each one's CPU time alone.
void RunLongFormat(const Subject& subject, const Workload& work, FigureBook& book) {
  Progress(subject.name, "keys into a " + std::to_string(kMaxFieldLength) + "-character format");
  Sessions sessions = StartSessions({&subject}, book);
  if (sessions.empty()) return;
  Session& session = *sessions.front();
  const auto repeat = [&](const std::string& kind, std::string_view key) {
    for (int i = 0; i < work.long_repeats; ++i) session.TimedKey(kind, key);
  };
  const auto digits = [&](const std::string& kind) {
    for (int i = 0; i < work.long_repeats; ++i) session.TimedKey(kind, Digit(i));
  };
  session.TimedKey("Home, End", kHomeKey);
  // The eighth digit leaves the cursor before the run of 16,000 literals.
  digits("typed, overtype");
  session.TimedKey("Home, End", kHomeKey);
  repeat("Right", kRightKey);
  session.TimedKey("Home, End", kHomeKey);
  session.TimedKey("Ins", kInsKey);
  digits("typed, insert (all behind re-packed)");
  session.TimedKey("Home, End", kHomeKey);
  repeat("Del (all behind re-packed)", kDelKey);
  session.TimedKey("Ins", kInsKey);
  session.TimedKey("Home, End", kEndKey);
  repeat("Left", kLeftKey);
  repeat("Backspace", kBackspaceKey);
  digits("typed, overtype");
  session.TimedKey("Home, End", kEndKey);
  session.TimedKey("Ins", kInsKey);
  digits("typed, insert at the last placeholder (bell)");

  // The same kinds of key, each in a paste of its own.
  const auto keys = [&](std::string_view key) {
    return std::vector<std::string>(static_cast<size_t>(work.long_paste_keys), std::string(key));
  };
  std::vector<std::string> typed;
  typed.reserve(static_cast<size_t>(work.long_paste_keys));
  for (int i = 0; i < work.long_paste_keys; ++i) typed.push_back(Digit(i));
  session.TimedKey("Ins", kInsKey);  // back to overtype
  session.TimedKey("Home, End", kHomeKey);
  session.TimedPaste("typed, overtype", typed);
  session.TimedKey("Home, End", kHomeKey);
  session.TimedPaste("Right", keys(kRightKey));
  session.TimedPaste("Left", keys(kLeftKey));
  session.TimedKey("Home, End", kHomeKey);
  session.TimedKey("Ins", kInsKey);
  session.TimedPaste("typed, insert (all behind re-packed)", typed);
  session.TimedKey("Home, End", kHomeKey);
  session.TimedPaste("Del (all behind re-packed)", keys(kDelKey));
  session.TimedKey("Home, End", kEndKey);
  session.TimedPaste("Backspace", keys(kBackspaceKey));
}

// ---------------------------------------------------------------------------
// The table

// One row of the table: a figure for each program (ours may stand for
// another of our programs, named in the label), the limit no program can
// beat, and the verdict.
struct TableRow {
  std::string label;
  std::optional<double> ours, whiptail, dialog, limit;
  int decimals = 1;
  std::string ratio;  // as the row's target reads it
  std::string target;
  std::string met;
};

std::string FormatValue(const std::optional<double>& value, int decimals) {
  if (!value) return "";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

// The value as the table shows it, so that a mark agrees with the figures.
std::optional<double> Shown(const std::optional<double>& value, int decimals) {
  if (!value) return std::nullopt;
  return std::stod(FormatValue(value, decimals));
}

std::string RatioText(std::optional<double> ratio) {
  if (!ratio) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *ratio);
  return text;
}

std::optional<double> Divide(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

std::string Mark(bool met) { return met ? "yes" : "no"; }

std::optional<double> BestOf(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The ratio of two per-round figures, paired round by round: "median
// (min–max)". Nothing when the rounds do not pair up.
std::string PairedSpread(const std::vector<double>& ours, const std::vector<double>& peer,
                         const std::vector<double>& floor_ours = {}, const std::vector<double>& floor_peer = {}) {
  if (ours.empty() || ours.size() != peer.size()) return "";
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i) {
    const double a = ours[i] - (floor_ours.empty() ? 0 : floor_ours[i]);
    const double b = peer[i] - (floor_peer.empty() ? 0 : floor_peer[i]);
    if (a <= 0 || b <= 0) return " (rounds: the floor as slow)";
    ratios.push_back(a / b);
  }
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  if (low == ratios.end()) return "";
  char text[64];
  std::snprintf(text, sizeof text, " (rounds %.2f–%.2f)", *low, *high);
  return text;
}

// A row whose target is "no more than the better peer".
TableRow AtMostBestPeer(std::string label, std::optional<double> ours, std::optional<double> whiptail,
                        std::optional<double> dialog, std::optional<double> limit, int decimals) {
  TableRow row{std::move(label), ours, whiptail, dialog, limit, decimals, "", "≤ best peer", ""};
  const std::optional<double> best = BestOf(Shown(whiptail, decimals), Shown(dialog, decimals));
  row.ratio = RatioText(Divide(ours, BestOf(whiptail, dialog)));
  row.met = ours && best ? Mark(*Shown(ours, decimals) <= *best) : "n/a";
  return row;
}

// A row reported without a target.
TableRow Reported(std::string label, std::optional<double> ours, std::optional<double> whiptail,
                  std::optional<double> dialog, std::optional<double> limit, int decimals) {
  return TableRow{std::move(label), ours, whiptail, dialog, limit, decimals, "", "", ""};
}

struct Pooled {
  std::optional<double> median, p99, undisturbed_p99, disturbed_percent;
};

Pooled PooledLatency(const Figures& figures) {
  if (figures.latencies.empty()) return {};
  Pooled pooled{Median(figures.latencies), Quantile(figures.latencies, 0.99), std::nullopt,
                100.0 * static_cast<double>(figures.latencies.size() - figures.undisturbed.size()) /
                    static_cast<double>(figures.latencies.size())};
  if (!figures.undisturbed.empty()) pooled.undisturbed_p99 = Quantile(figures.undisturbed, 0.99);
  return pooled;
}

std::optional<double> Minus(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

std::optional<double> Sum(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  double sum = 0;
  for (double value : values) sum += value;
  return sum;
}

std::optional<double> KeysAboveBound(const Figures& figures) {
  if (figures.key_bytes.empty()) return std::nullopt;
  double count = 0;
  for (size_t i = 0; i < figures.key_bytes.size(); ++i) count += figures.key_bytes[i] > figures.key_bounds[i] ? 1 : 0;
  return count;
}

std::vector<TableRow> Rows(const SubjectSet& set, FigureBook& book, const Workload& work) {
  const Figures& ours = book[set.ours.name];
  const Figures& demo = book[set.demo.name];
  const Figures& longf = book[set.long_format.name];
  const Figures& whiptail = book[set.whiptail.name];
  const Figures& dialog = book[set.dialog.name];
  const Figures& floor = book[set.floor.name];
  std::vector<TableRow> rows;
  const std::string typed = std::to_string(work.typed_digits);

  // Bytes: every key at its lower bound, the first one included.
  const auto bytes_row = [&](std::string label, const Figures& mine, bool peers) {
    TableRow row{std::move(label),
                 Sum(mine.key_bytes),
                 peers ? Sum(whiptail.key_bytes) : std::nullopt,
                 peers ? Sum(dialog.key_bytes) : std::nullopt,
                 Sum(mine.key_bounds),
                 0,
                 "",
                 "",
                 ""};
    row.ratio = RatioText(Divide(row.ours, row.limit));
    row.target = "every key at its bound";
    const std::optional<double> above = KeysAboveBound(mine);
    row.met = above ? Mark(*above == 0) : "n/a";
    return row;
  };
  rows.push_back(bytes_row("Bytes for " + typed + " typed digits, the peers' field (60 wide)", ours, true));
  rows.push_back(Reported("Typed digits above their lower bound", KeysAboveBound(ours), KeysAboveBound(whiptail),
                          KeysAboveBound(dialog), 0, 0));
  rows.push_back(bytes_row("Bytes for " + typed + " typed digits, demo case 1 (ours: the demo)", demo, false));

  // Latency, against the raw pty's round trip.
  const Pooled o = PooledLatency(ours), w = PooledLatency(whiptail), d = PooledLatency(dialog),
               f = PooledLatency(floor);
  rows.push_back(Reported("Key-to-screen latency, median (ms)", o.median, w.median, d.median, f.median, 3));
  rows.push_back(Reported("Key-to-screen latency, p99 of all keys (ms)", o.p99, w.p99, d.p99, f.p99, 3));
  rows.push_back(Reported("Latency keys disturbed: a process waited ≥ 0.1 ms for a CPU (%)", o.disturbed_percent,
                          w.disturbed_percent, d.disturbed_percent, f.disturbed_percent, 1));
  rows.push_back(Reported("Key-to-screen latency, p99 of undisturbed keys (ms)", o.undisturbed_p99, w.undisturbed_p99,
                          d.undisturbed_p99, f.undisturbed_p99, 3));
  const auto added_row = [&](std::string label, std::optional<double> mine, std::optional<double> peer_w,
                             std::optional<double> peer_d, std::optional<double> limit,
                             const std::vector<double> Figures::*per_round) {
    TableRow row{std::move(label),
                 Minus(mine, limit),
                 Minus(peer_w, limit),
                 Minus(peer_d, limit),
                 0.0,
                 3,
                 "",
                 "≤ 0.5 × whiptail",
                 ""};
    const std::optional<double> ratio = Divide(row.ours, row.whiptail);
    row.ratio =
        RatioText(ratio) + PairedSpread(ours.*per_round, whiptail.*per_round, floor.*per_round, floor.*per_round);
    row.met = ratio ? Mark(*ratio <= 0.5) : "n/a";
    // When the floor itself is as slow as the programs, what is measured is
    // the machine's noise (other processes, the kernel's pty work), not the
    // time a program adds: no verdict then.
    if (!row.ours || !row.whiptail || *row.ours <= 0 || *row.whiptail <= 0) row.met = "noise";
    return row;
  };
  rows.push_back(added_row("Time added over the raw pty, median (ms)", o.median, w.median, d.median, f.median,
                           &Figures::round_medians));
  {
    // Mostly the machine's noise (see the disturbed keys): reported, the
    // target is judged on the undisturbed keys.
    TableRow row = added_row("Time added over the raw pty, p99 of all keys (ms)", o.p99, w.p99, d.p99, f.p99,
                             &Figures::round_p99s);
    row.target.clear();
    row.met.clear();
    rows.push_back(row);
  }
  rows.push_back(added_row("Time added over the raw pty, p99 of undisturbed keys (ms)", o.undisturbed_p99,
                           w.undisturbed_p99, d.undisturbed_p99, f.undisturbed_p99, &Figures::round_undisturbed_p99s));
  {
    TableRow row{"CPU per key, scheduler's accounting (µs)",
                 MedianOf(ours.round_cpu_us),
                 MedianOf(whiptail.round_cpu_us),
                 MedianOf(dialog.round_cpu_us),
                 MedianOf(floor.round_cpu_us),
                 1,
                 "",
                 "≤ 0.7 × whiptail",
                 ""};
    const std::optional<double> ratio = Divide(row.ours, row.whiptail);
    row.ratio = RatioText(ratio) + PairedSpread(ours.round_cpu_us, whiptail.round_cpu_us);
    row.met = ratio ? Mark(*ratio <= 0.7) : "n/a";
    rows.push_back(row);
  }
  {
    // A figure of ours with a limit of 50 µs a key.
    const auto within_50_us = [&rows](std::string name, std::optional<double> value) {
      TableRow row{std::move(name), value, std::nullopt, std::nullopt, std::nullopt, 1, "", "≤ 50", ""};
      row.met = row.ours ? Mark(*Shown(row.ours, 1) <= 50) : "n/a";
      rows.push_back(row);
    };
    std::vector<double> cpu;
    for (const auto& [kind, us] : longf.key_cpu_us) cpu.push_back(us);
    within_50_us("Keys into a 32,767-character format, CPU per key, max (µs)", MaxOf(cpu));
    rows.push_back(Reported("Keys into a 32,767-character format, CPU per key, median (µs)", MedianOf(cpu),
                            std::nullopt, std::nullopt, std::nullopt, 1));
    std::vector<double> pasted;
    for (const auto& [kind, us] : longf.paste_key_cpu_us) pasted.push_back(us);
    within_50_us("Keys into a 32,767-character format in pastes of one kind, CPU per key, max (µs)", MaxOf(pasted));
  }

  // Paste, as fast as the pty takes it.
  rows.push_back(AtMostBestPeer("Paste of " + std::to_string(work.paste_keys) + " keys (ms)", MedianOf(ours.paste_ms),
                                MedianOf(whiptail.paste_ms), MedianOf(dialog.paste_ms), std::nullopt, 1));
  rows.push_back(Reported("Paste: frames drawn (write calls)", MedianOf(ours.paste_frames),
                          MedianOf(whiptail.paste_frames), MedianOf(dialog.paste_frames), std::nullopt, 0));
  {
    TableRow row = Reported("Paste: longest time without a frame (ms)", MaxOf(ours.paste_gap_ms),
                            MaxOf(whiptail.paste_gap_ms), MaxOf(dialog.paste_gap_ms), std::nullopt, 1);
    row.target = "≤ 50";
    row.met = row.ours ? Mark(*Shown(row.ours, 1) <= 50) : "n/a";
    rows.push_back(row);
  }
  rows.push_back(AtMostBestPeer("Peak memory, PSS (KiB)", MedianOf(ours.pss_kib), MedianOf(whiptail.pss_kib),
                                MedianOf(dialog.pss_kib), std::nullopt, 0));
  rows.push_back(AtMostBestPeer("Peak memory, anonymous (KiB)", MedianOf(ours.anon_kib), MedianOf(whiptail.anon_kib),
                                MedianOf(dialog.anon_kib), std::nullopt, 0));
  rows.push_back(Reported("Peak resident memory, VmHWM (KiB)", MedianOf(ours.hwm_kib), MedianOf(whiptail.hwm_kib),
                          MedianOf(dialog.hwm_kib), std::nullopt, 0));

  // The demonstration as a user starts it.
  {
    TableRow row = Reported("Idle CPU (s) (ours: the demo)", demo.idle_cpu_s, whiptail.idle_cpu_s, dialog.idle_cpu_s,
                            std::nullopt, 2);
    row.target = "0.00";
    row.met = row.ours ? Mark(*Shown(row.ours, 2) == 0) : "n/a";
    rows.push_back(row);
  }
  rows.push_back(AtMostBestPeer("Start-up to first frame (ms) (ours: the demo)", MedianOf(demo.startups),
                                MedianOf(whiptail.startups), MedianOf(dialog.startups), std::nullopt, 2));

  // formatted-input against the peers' empty boxes; a form only against dialog's.
  const auto cli_rows = [&](const std::string& what, const Figures& mine, const Figures* peer_w,
                            const Figures& peer_d) {
    const auto of = [](const Figures* figures, auto figure) -> std::optional<double> {
      return figures != nullptr ? figure(*figures) : std::nullopt;
    };
    const auto startup = [](const Figures& figures) { return MedianOf(figures.startups); };
    const auto median_bytes = [](const Figures& figures) { return MedianOf(figures.key_bytes); };
    const auto max_bytes = [](const Figures& figures) { return MaxOf(figures.key_bytes); };
    const auto idle = [](const Figures& figures) { return figures.idle_cpu_s; };
    rows.push_back(AtMostBestPeer(what + ": start-up to first frame (ms)", startup(mine), of(peer_w, startup),
                                  startup(peer_d), std::nullopt, 2));
    {
      TableRow row{what + ": bytes per typed digit, median",
                   median_bytes(mine),
                   of(peer_w, median_bytes),
                   median_bytes(peer_d),
                   MedianOf(mine.key_bounds),
                   1,
                   "",
                   "1",
                   ""};
      row.ratio = RatioText(Divide(row.ours, row.limit));
      row.met = row.ours ? Mark(*Shown(row.ours, 1) <= 1) : "n/a";
      rows.push_back(row);
    }
    rows.push_back(Reported(what + ": bytes per typed digit, max", max_bytes(mine), of(peer_w, max_bytes),
                            max_bytes(peer_d), MaxOf(mine.key_bounds), 0));
    if (peer_w == nullptr) {
      // All four moves or none: a form that broke off has no total.
      const auto moves = [](const Figures& figures) {
        return figures.move_bytes.size() == FormMoves(kFormNext).size() ? Sum(figures.move_bytes) : std::nullopt;
      };
      rows.push_back(AtMostBestPeer(what + ": bytes for moving to the next field, 2 down and 2 up", moves(mine),
                                    std::nullopt, moves(peer_d), std::nullopt, 0));
    }
    TableRow row = Reported(what + ": idle CPU over " + std::to_string(work.cli_idle_seconds) + " s (s)", idle(mine),
                            of(peer_w, idle), idle(peer_d), std::nullopt, 2);
    row.target = "0.00";
    row.met = row.ours ? Mark(*Shown(row.ours, 2) == 0) : "n/a";
    rows.push_back(row);
  };
  cli_rows("formatted-input, one field", book[set.prompt.name], &book[set.whiptail_prompt.name],
           book[set.dialog_prompt.name]);
  cli_rows("formatted-input, three-field form (dialog: --form)", book[set.form.name], nullptr,
           book[set.dialog_form.name]);
  return rows;
}

std::string MachineLine() {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::string cpu = "unknown CPU";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname name{};
  uname(&name);
  return std::string(date) + ", nproc " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + ", " + cpu + ", Linux " +
         name.release;
}

void PrintTable(const SubjectSet& set, FigureBook& book, const Workload& work) {
  std::printf("Measured %s.\n\n", MachineLine().c_str());
  std::printf("| Figure | ours | whiptail | dialog | limit | ratio | target | met |\n");
  std::printf("|---|---:|---:|---:|---:|---|---|---|\n");
  for (const TableRow& row : Rows(set, book, work)) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", row.label.c_str(),
                FormatValue(row.ours, row.decimals).c_str(), FormatValue(row.whiptail, row.decimals).c_str(),
                FormatValue(row.dialog, row.decimals).c_str(), FormatValue(row.limit, row.decimals).c_str(),
                row.ratio.c_str(), row.target.c_str(), row.met.c_str());
  }
  std::printf(
      "\nours: field_probe, a field of %d digit positions holding \"%s\", the same work as the peers' 60-column "
      "boxes. Limit: the lower bound of the bytes, `cat` on a raw pty for latency and CPU. Bytes: %d digits "
      "typed one at a time. Latency and CPU: %d round(s) in fresh processes of %d keys each, interleaved key by "
      "key; median and p99 pooled over all keys; ratio to whiptail's, with the spread of the ratios paired round "
      "by round; a key is disturbed when the program or the benchmark waited 0.1 ms or more for a CPU during it. "
      "Paste: %d keys written as fast as the pty takes them, once per round, the median (memory: the "
      "median of each round's peak). Idle CPU: over %d s. Start-up: the median of %d start(s).\n",
      kWideLength, kInitialValue.c_str(), work.typed_digits, work.runs, work.latency_keys, work.paste_keys,
      work.idle_seconds, work.starts);
  std::printf(
      "\nformatted-input, one field: `formatted-input --format '%s' --prompt 'Enter Data: '` (inline) against "
      "`whiptail --inputbox \"Enter Data:\" 8 60 \"\"` and `dialog --inputbox \"Enter Data:\" 8 60 \"\"`; the form: "
      "`formatted-input --field a Name: FORMAT --field b Phone: FORMAT --field c Born: FORMAT` with the same "
      "format against `dialog --form Sign-up 12 60 3 Name: 1 1 \"\" 1 10 30 30 Phone: 2 1 \"\" 2 10 30 30 Born: 3 1 "
      "\"\" 3 10 30 30`. A first frame is complete when the program's help line (\"Enter done\", \"Enter/Tab next\") "
      "or the peer's <Cancel> button is shown and the cursor is visible in the empty first field. Start-up: the "
      "median of %d start(s), interleaved start by start between the five programs. Idle CPU: over %d s, all five "
      "waiting at once. Bytes: %d digits typed one at a time into the first field, beside the lower bound of 1 "
      "byte a digit. Moves: Tab, Tab, Up, Up (ours) and Down, Down, Up, Up (dialog, sent as ESC O B and ESC O A "
      "once it has set application cursor keys, as a terminal does), the bytes of the four added up; each "
      "field's cells and the cursor checked after every key.\n",
      kCliFormat.c_str(), work.starts, work.cli_idle_seconds, work.typed_digits);
  std::string moves;
  for (const Subject* form : {&set.form, &set.dialog_form}) {
    const Figures& figures = book[form->name];
    if (figures.move_bytes.empty()) continue;
    moves += (moves.empty() ? "" : "; ") + form->name;
    for (size_t i = 0; i < figures.move_bytes.size(); ++i) {
      moves += (i == 0 ? " " : ", ") + FormatValue(figures.move_bytes[i], 0);
    }
  }
  if (!moves.empty()) std::printf("\nThe moves one by one (bytes): %s.\n", moves.c_str());

  const Figures& longf = book[set.long_format.name];
  if (!longf.key_cpu_us.empty()) {
    std::printf("\nKeys into the %d-character format, CPU per key (µs), by kind:\n\n", kMaxFieldLength);
    std::printf("| Key | keys | median | max | in a paste of %d |\n|---|---:|---:|---:|---:|\n", work.long_paste_keys);
    std::vector<std::string> kinds;
    for (const auto& [kind, us] : longf.key_cpu_us) {
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    for (const std::string& kind : kinds) {
      std::vector<double> values;
      for (const auto& [k, us] : longf.key_cpu_us) {
        if (k == kind) values.push_back(us);
      }
      std::string pasted;
      for (const auto& [k, us] : longf.paste_key_cpu_us) {
        if (k == kind) pasted = FormatValue(us, 1);
      }
      std::printf("| %s | %zu | %.1f | %.1f | %s |\n", kind.c_str(), values.size(), Median(values), *MaxOf(values),
                  pasted.c_str());
    }
  }
  for (const auto& [name, figures] : book) {
    if (!figures.problems.empty()) {
      std::printf("\n%s: %zu problem(s), first: %s\n", name.c_str(), figures.problems.size(),
                  figures.problems.front().substr(0, figures.problems.front().find('\n')).c_str());
    }
  }
}

void PrintKeyOutputs(FigureBook& book) {
  for (const auto& [name, figures] : book) {
    if (figures.key_outputs.empty()) continue;
    std::printf("\nWhat %s wrote for each typed digit (bytes, lower bound):\n\n", name.c_str());
    for (size_t key = 0; key < figures.key_outputs.size(); ++key) {
      const std::string& bytes = figures.key_outputs[key];
      std::printf("    %2zu: %3zu (%g)  %s\n", key + 1, bytes.size(), figures.key_bounds[key], Escaped(bytes).c_str());
    }
    if (figures.move_outputs.empty()) continue;
    std::printf("\nWhat %s wrote for each move to another field (bytes):\n\n", name.c_str());
    for (size_t move = 0; move < figures.move_outputs.size(); ++move) {
      const std::string& bytes = figures.move_outputs[move];
      std::printf("    %2zu: %3zu  %s\n", move + 1, bytes.size(), Escaped(bytes).c_str());
    }
  }
}

// ---------------------------------------------------------------------------
// Command line

struct Options {
  Programs programs;
  bool show_bytes = false;
  bool long_only = false;
  Workload work;
};

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: input_bench [--ours PATH] [--probe PATH] [--cli PATH] [--ours-prefix 'CMD ARGS'] [--rounds N] "
               "[--show-bytes] [--long-only] [--quick]\n"
               "  --ours PATH         our demonstration program (default: the one built with this benchmark)\n"
               "  --probe PATH        field_probe (default: the one built with this benchmark)\n"
               "  --cli PATH          formatted-input (default: the one built with this benchmark)\n"
               "  --ours-prefix CMD   run our programs under CMD, e.g. 'valgrind --tool=callgrind'\n"
               "  --rounds N          latency and paste rounds in fresh processes (default 5)\n"
               "  --show-bytes        also print what each typed digit made every program write\n"
               "  --long-only         only the keys into the widest format (for profiling)\n"
               "  --quick             a short trial run with less work per figure\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  options.programs.demo = FI_BENCH_OURS;
  options.programs.probe = FI_BENCH_PROBE;
  options.programs.cli = FI_BENCH_CLI;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (arg == "--ours") {
      options.programs.demo = value();
    } else if (arg == "--probe") {
      options.programs.probe = value();
    } else if (arg == "--cli") {
      options.programs.cli = value();
    } else if (arg == "--ours-prefix") {
      options.programs.ours_prefix = SplitWords(value());
    } else if (arg == "--rounds") {
      // A count that is not a number is bad usage, not zero rounds.
      const std::string text = value();
      char* end = nullptr;
      const long rounds = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || rounds < 1 || rounds > 1000) Usage();
      options.work.runs = static_cast<int>(rounds);
    } else if (arg == "--show-bytes") {
      options.show_bytes = true;
    } else if (arg == "--long-only") {
      options.long_only = true;
    } else if (arg == "--quick") {
      options.work = Workload{20, 2, 100, 1000, 1, 1, 3, 50, 1};
    } else {
      Usage();
    }
  }
  return options;
}

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  alarm(kWatchdogSeconds);  // the default action ends the run; the ptys close, the programs get SIGHUP
  const SubjectSet set = MakeSubjects(options.programs);
  for (const std::string& program : {options.programs.demo, options.programs.probe, options.programs.cli,
                                     std::string("whiptail"), std::string("dialog"), std::string("cat")}) {
    if (program.empty() || !Executable(program)) {
      std::fprintf(stderr, "input_bench: not found: %s\n", program.empty() ? "(built without it)" : program.c_str());
      return 1;
    }
  }
  FigureBook book;
  RunLongFormat(set.long_format, options.work, book);
  if (!options.long_only) {
    Progress("all", "start-up, " + std::to_string(options.work.starts) + " rounds");
    RunStartups({&set.demo, &set.whiptail, &set.dialog}, options.work.starts, book);
    for (int round = 0; round < options.work.runs; ++round) RunRound(set, options.work, round, book);
    RunCommandLine(set, options.work, book);
  }
  PrintTable(set, book, options.work);
  if (options.show_bytes) PrintKeyOutputs(book);
  return 0;
}

}  // namespace
}  // namespace fmtinput

int main(int argc, char** argv) { return fmtinput::Main(argc, argv); }
