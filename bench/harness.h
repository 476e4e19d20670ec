// The harness: every program run on a pseudo-terminal of its own, typed the
// keys each figure needs, each key's effect checked against the program's
// model before it counts, and the figures kept per program.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/common.h"
#include "bench/programs.h"

namespace fmtinput::bench {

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
  std::optional<double> first_frame_bytes;  // the forms of few and many fields: their first frame
  // Keys into the widest format: the kind of key and its CPU time.
  std::vector<std::pair<std::string, double>> key_cpu_us;
  std::vector<std::pair<std::string, double>> paste_key_cpu_us;  // per key of a paste of one kind
  // Pages touched per key: the kB each kind of mapping had referenced
  // after each key (summed over the keys), the same over as long a span
  // with no key (what other processes' use of shared pages marks), and the
  // keys.
  std::map<std::string, double> touched_kib;
  std::map<std::string, double> untouched_kib;
  int touched_keys = 0;
  std::vector<std::string> problems;
};

using FigureBook = std::map<std::string, Figures>;

// A line of progress on stderr.
void Progress(const std::string& subject, const std::string& what);

// True when `program` (a path, or a name looked up in PATH) can be run.
bool Executable(const std::string& program);

// Start-up times, the programs' starts interleaved start by start.
void RunStartups(const std::vector<const Subject*>& subjects, int starts, FigureBook& book);

// One round in fresh processes: the latency keys interleaved key by key,
// then one paste each. The first round also measures the bytes of typed
// keys and the idle CPU, with the demonstration beside the others.
void RunRound(const SubjectSet& set, const Workload& work, int round, FigureBook& book);

// formatted-input against the peers' empty boxes: start-ups, idle CPU,
// typed digits and, in the forms, the moves between fields.
void RunCommandLine(const SubjectSet& set, const Workload& work, FigureBook& book);

// Their start-ups alone (the first part of RunCommandLine), `starts` of
// them interleaved start by start, beside each one's floor: the stub
// writing the same first frame as soon as it runs.
void RunCommandLineStartups(const SubjectSet& set, int starts, FigureBook& book);

// Pages each program touches per key: its pages' referenced bits cleared
// before each key (/proc/PID/clear_refs) and counted after it
// (/proc/PID/smaps), by mapping; then the same over as long a span with no
// key.
void RunPagesTouched(const std::vector<const Subject*>& subjects, const Workload& work, FigureBook& book);

// The forms of few and of many fields (--full-screen): Tab and Up between
// the first two fields, each move's CPU time alone, the two forms taking
// every move in turn; then Tabs down the form of many fields, past the
// screen's last row, the bytes of each move.
void RunFormMoves(const SubjectSet& set, const Workload& work, FigureBook& book);

// The kinds of mapping pages touched are counted by, in the table's order.
const std::vector<std::string>& MappingKinds();

// Keys of every kind into the widest format and into the fields of its make
// beside it, each one's CPU time alone, the fields taking every key in turn.
void RunLongFormats(const std::vector<const Subject*>& subjects, const Workload& work, FigureBook& book);

}  // namespace fmtinput::bench
