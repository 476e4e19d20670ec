// input_bench: our editor against `whiptail --inputbox` and `dialog
// --inputbox`, each started on an 80x25 pseudo-terminal of its own
// (TERM=xterm-256color, read by libvterm) and fed the same bytes, with `cat`
// on a raw pty beside them as the floor no program can beat.
//
// The programs, and what each is measured on:
//   ours        formatted-input with one field of 60 free positions ('&')
//               holding "123456789" after the prompt "Enter Data: ", as
//               wide as the peers' boxes: every typed digit writes one cell
//               and the cursor moves on, as in the peers' boxes (equal work
//               for the bytes, latency, CPU, paste and pages figures);
//   phone       the same with the phone mask "(999) 999-9999": latency and
//               CPU;
//   field_probe the editor alone in a test program, a field of 60 digit
//               positions: latency and CPU, an extra row;
//   demo        the demonstration's case 1, "(999)-(99)-(9999) SS number":
//               its own bytes row, beside its own lower bound (from the
//               ninth digit on the cursor stays on the last placeholder);
//               latency, CPU, start-up and idle CPU;
//   long        field_probe with the widest format, 32,767 characters: CPU
//               per key for every kind of editing key, beside the same keys
//               into a field of its make 60 wide (short), the two taking
//               every key in turn;
//   whiptail, dialog
//               `--inputbox "Enter Data:" 8 60 123456789`;
//   floor       `cat` on a raw pty: the key comes straight back, so its
//               latency is the pty round trip and the reader's own time;
//   stub        syscall_stub, a second floor: the key comes back after the
//               system calls our terminal console makes for a key (four
//               polls, the read, one write) and nothing else, so that what
//               our programs take beyond it is our own work;
//   bash read -e -i, bash read -e
//               bash's `read -e -i VALUE -p "Enter Data: "` (readline) as a
//               peer in the latency and CPU rows and at start-up, with the
//               peers' value and empty: ready once the prompt and the value
//               are drawn and the cursor stands after them;
//   formatted-input --full-screen, 10 fields / 1000 fields
//               forms of three-digit fields labelled F0000:, F0001:, ...:
//               the CPU time of a move between the first two fields, each
//               move alone, the two forms taking every move in turn; then
//               Tabs down the larger form past the screen's last row, the
//               bytes of the moves that scroll it beside its first frame;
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
//               every round listed and every round judged. On a shared machine the top 1% is mostly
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
//   pages       pages touched per key: the referenced bits of every page
//               cleared (/proc/PID/clear_refs) before each of `touch_keys`
//               keys, after as many uncounted, and the `Referenced:` lines of
//               /proc/PID/smaps added up by mapping once its output settled;
//   idle CPU    utime + stime over `idle_seconds` of waiting in the field;
//   start-up    from starting the program to its first complete frame;
//   moves       a form's keys to the next field (Tab for ours, Down for
//               dialog) twice and to the previous one (Up) twice, after the
//               typed digits: the bytes each move made the program write.
//
// Every program's screen is checked against a model of its edit line after
// every key, so a program that drops or mangles keys is noticed, not timed.
// Every wait has a time limit, and an alarm ends the whole run. The Markdown
// table goes to stdout, progress and problems to stderr; a run in which any
// program did not show what its model expected ends with status 3 after
// its table.
//
// The parts: common.h (keys, time limits, the workload), screen_model
// (what each program's screen should show), programs (how each is started),
// proc_stats (/proc and the statistics), harness (the sessions on their
// ptys and the runs that fill the figures), rows (the table's rows read
// from the figures) and table (the report). Adding a program for a row (the
// command-line prompt, for one) is a Subject in programs.cpp and a row
// reading its figures in rows.cpp.
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/harness.h"
#include "bench/programs.h"
#include "bench/table.h"

#ifndef FI_BENCH_OURS
#define FI_BENCH_OURS ""
#endif
#ifndef FI_BENCH_PROBE
#define FI_BENCH_PROBE ""
#endif
#ifndef FI_BENCH_CLI
#define FI_BENCH_CLI ""
#endif
#ifndef FI_BENCH_STUB
#define FI_BENCH_STUB ""
#endif

namespace fmtinput::bench {
namespace {

struct Options {
  Programs programs;
  std::optional<int> cpu;  // the CPU every process runs on; the last one allowed by default
  bool pin = true;
  bool show_bytes = false;
  bool long_only = false;
  bool start_up_only = false;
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
               "usage: input_bench [--demo PATH] [--probe PATH] [--cli PATH] [--ours-prefix 'CMD ARGS'] [--rounds N] "
               "[--show-bytes] [--long-only] [--start-up-only] [--quick] [--cpu N|any]\n"
               "  --demo PATH         the demonstration program (default: the one built with this benchmark)\n"
               "  --probe PATH        field_probe (default: the one built with this benchmark)\n"
               "  --cli PATH          formatted-input (default: the one built with this benchmark)\n"
               "  --ours-prefix CMD   run our programs under CMD, e.g. 'valgrind --tool=callgrind'\n"
               "  --rounds N          latency and paste rounds in fresh processes (default 5)\n"
               "  --show-bytes        also print what each typed digit made every program write\n"
               "  --long-only         only the keys into the widest format (for profiling)\n"
               "  --start-up-only     only the start-ups, N rounds of them with --rounds N\n"
               "  --quick             a short trial run with less work per figure\n"
               "  --cpu N|any         run the benchmark and every program on CPU N (default: the last CPU this\n"
               "                      process may use), or wherever the scheduler puts them\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  options.programs.demo = FI_BENCH_OURS;
  options.programs.probe = FI_BENCH_PROBE;
  options.programs.cli = FI_BENCH_CLI;
  options.programs.stub = FI_BENCH_STUB;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (arg == "--demo") {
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
    } else if (arg == "--start-up-only") {
      options.start_up_only = true;
    } else if (arg == "--cpu") {
      const std::string text = value();
      if (text == "any") {
        options.pin = false;
      } else {
        char* end = nullptr;
        const long cpu = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || cpu < 0 || cpu >= CPU_SETSIZE) Usage();
        options.cpu = static_cast<int>(cpu);
      }
    } else if (arg == "--quick") {
      options.work = Workload{.typed_digits = 20,
                              .runs = 2,
                              .latency_keys = 100,
                              .paste_keys = 1000,
                              .idle_seconds = 1,
                              .start_rounds = 1,
                              .starts_per_round = 1,
                              .long_repeats = 3,
                              .long_paste_keys = 50,
                              .cli_idle_seconds = 1,
                              .touch_keys = 10,
                              .move_repeats = 5,
                              .scroll_moves = 30};
    } else {
      Usage();
    }
  }
  return options;
}

// A program that did not show what its model expected measured something
// else than the table says: the run fails, so that a change of behaviour the
// models were not told of cannot pass as a figure.
int ExitStatus(const FigureBook& book) {
  for (const auto& [name, figures] : book) {
    if (!figures.problems.empty()) return 3;
  }
  return 0;
}

// Puts this process, and so every program it starts, on one CPU: `cpu`, or
// the last one it may use. Left to the scheduler, which CPU a woken program
// ran on, and so which caches it found warm, changed from program to program
// and round to round: on an idle machine the same binaries' ratio to
// whiptail's CPU per key went from 0.50 to 1.26 between rounds. On one CPU
// every program is woken where the benchmark wrote its key, as on a machine
// with one core.
bool PinToOneCpu(std::optional<int> cpu) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  if (!cpu) {
    for (size_t i = CPU_SETSIZE; i-- > 0;) {
      if (CPU_ISSET(i, &allowed)) {
        cpu = static_cast<int>(i);
        break;
      }
    }
  }
  if (!cpu || !CPU_ISSET(static_cast<size_t>(*cpu), &allowed)) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<size_t>(*cpu), &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.pin && !PinToOneCpu(options.cpu)) {
    std::fprintf(stderr, "input_bench: cannot run on CPU %s\n",
                 options.cpu ? std::to_string(*options.cpu).c_str() : "(none allowed)");
    return 1;
  }
  alarm(kWatchdogSeconds);  // the default action ends the run; the ptys close, the programs get SIGHUP
  const SubjectSet set = MakeSubjects(options.programs);
  for (const std::string& program :
       {options.programs.demo, options.programs.probe, options.programs.cli, options.programs.stub,
        std::string("whiptail"), std::string("dialog"), std::string("cat"), std::string("bash")}) {
    if (program.empty() || !Executable(program)) {
      std::fprintf(stderr, "input_bench: not found: %s\n", program.empty() ? "(built without it)" : program.c_str());
      return 1;
    }
  }
  FigureBook book;
  if (options.start_up_only) {
    // --rounds rounds of starts (5 by default, as in the full run): the
    // start-up rows alone, in a couple of minutes.
    Workload work = options.work;
    work.start_rounds = work.runs;
    RunStartups({&set.demo, &set.whiptail, &set.dialog, &set.bash}, work.Starts(), book);
    RunCommandLineStartups(set, work.Starts(), book);
    PrintTable(set, book, work);
    return ExitStatus(book);
  }
  RunLongFormats({&set.long_format, &set.short_format}, options.work, book);
  if (!options.long_only) {
    Progress("all", "start-up, " + std::to_string(options.work.Starts()) + " starts");
    RunStartups({&set.demo, &set.whiptail, &set.dialog, &set.bash}, options.work.Starts(), book);
    for (int round = 0; round < options.work.runs; ++round) RunRound(set, options.work, round, book);
    RunPagesTouched({&set.ours, &set.whiptail, &set.dialog, &set.stub, &set.floor}, options.work, book);
    RunCommandLine(set, options.work, book);
    RunFormMoves(set, options.work, book);
  }
  PrintTable(set, book, options.work);
  if (options.show_bytes) PrintKeyOutputs(book);
  return ExitStatus(book);
}

}  // namespace
}  // namespace fmtinput::bench

int main(int argc, char** argv) { return fmtinput::bench::Main(argc, argv); }
