// The programs the benchmark runs, each a Subject: how it is started, the
// model of its edit line, and the keys that end it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common.h"
#include "bench/screen_model.h"

namespace fmtinput::bench {

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::function<std::unique_ptr<LineModel>()> make_model;
  // The keys that end the program, sent at the end of a session so that a
  // profiler the program runs under can write its data; empty: killed.
  std::string quit_keys;
  // Keys typed once the first frame is shown, before anything is measured
  // (not in the start-ups): End, to type after the value as in the peers'
  // boxes.
  std::vector<std::string> setup_keys = {};
};

// The same environment for every program: a UTF-8 locale, and nothing that
// would change a peer's size, colours or key timing.
inline const std::vector<std::string> kEnvironment = {
    "LANG=C.UTF-8", "LC_ALL=C.UTF-8",      "LINES",    "COLUMNS", "ESCDELAY", "NEWT_COLORS", "DIALOGRC",
    "DIALOGOPTS",   "NCURSES_NO_UTF8_ACS", "TERMINFO", "TERMCAP"};

struct Programs {
  std::vector<std::string> ours_prefix;
  std::string demo;
  std::string probe;
  std::string cli;   // formatted-input
  std::string stub;  // syscall_stub, the floor with our system calls
};

struct SubjectSet {
  // ours: formatted-input with a field of kWideLength free positions
  // holding kInitialValue, as wide as the peers' boxes; phone: the same
  // with the phone mask; probe: field_probe's field of as many digit
  // positions (the editor alone, without the command around it).
  Subject ours, phone, probe, demo, long_format, whiptail, dialog, floor;
  // formatted-input against the peers' empty boxes: one field, and a form
  // of three.
  Subject prompt, whiptail_prompt, dialog_prompt, form, dialog_form;
  // A second floor beside `cat`: our system calls for every key and nothing
  // else (syscall_stub).
  Subject stub;
  // bash's `read -e -i` (readline) as a peer at start-up: with the peers'
  // value, and empty beside formatted-input's prompt.
  Subject bash, bash_prompt;
  // The widest format's keys, into a field of the same make 60 wide.
  Subject short_format;
  // Forms of kFewFields and of kManyFields fields on the whole screen
  // (--full-screen: the larger one scrolls), for the cost of a move.
  Subject few_fields, many_fields;
};

inline constexpr int kFewFields = 10;
inline constexpr int kManyFields = 1000;

// The field of the command-line prompt and of the form: 30 positions that
// take anything.
inline const std::string kCliFormat(30, '&');
// The key rows' fields of formatted-input: as many free positions as the
// peers' boxes are wide, and the phone mask.
inline const std::string kFreeFormat(kWideLength, '&');
inline const std::string kPhoneFormat = "(999) 999-9999";
// Where formatted-input draws them: inline from the top row, after the
// prompt "Enter Data: ".
inline constexpr int kCliRow = 1;
inline constexpr int kCliColumn = 13;

// A form's keys to the next and the previous field, as each program takes them.
inline constexpr std::string_view kFormNext = kTabKey;
inline constexpr std::string_view kDialogFormNext = kDownKey;
inline constexpr std::string_view kFormPrevious = kUpKey;

// The moves measured in a form: two to the next field, two back.
std::vector<std::string_view> FormMoves(std::string_view next);

// The name under which the floor of `subject`'s start-up is kept: the stub
// writing that subject's first frame as soon as it runs.
inline std::string FloorName(const Subject& subject) { return subject.name + ", start-up floor"; }

// Every program, ours started as `programs` says.
SubjectSet MakeSubjects(const Programs& programs);

}  // namespace fmtinput::bench
