#include "bench/rows.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "bench/proc_stats.h"

namespace fmtinput::bench {

std::string FormatValue(const std::optional<double>& value, int decimals) {
  if (!value) return "";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

std::vector<double> OfKind(const std::vector<std::pair<std::string, double>>& figures, const std::string& kind) {
  std::vector<double> values;
  for (const auto& [k, value] : figures) {
    if (k == kind) values.push_back(value);
  }
  return values;
}

namespace {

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

// Ours and the best peer, round by round, each less the floor's figure of
// that round when one is given; a note instead when the rounds do not pair
// up. Every round is kept, whatever its figures: a mark is met only when
// every one of them meets it.
struct Rounds {
  std::vector<double> ours;
  std::vector<double> best;
  std::string note;
};

Rounds PerRound(const std::vector<double>& ours, const std::vector<const std::vector<double>*>& peers,
                const std::vector<double>& floor = {}) {
  Rounds rounds;
  const auto unpaired = [&rounds] {
    rounds.note = " (rounds: not paired)";
    return rounds;
  };
  if (ours.empty()) return rounds;
  if (!floor.empty() && floor.size() != ours.size()) return unpaired();
  for (const std::vector<double>* peer : peers) {
    if (peer->size() != ours.size()) return unpaired();
  }
  for (size_t i = 0; i < ours.size(); ++i) {
    const double base = floor.empty() ? 0 : floor[i];
    double best = 0;
    for (size_t p = 0; p < peers.size(); ++p)
      best = p == 0 ? (*peers[p])[i] - base : std::min(best, (*peers[p])[i] - base);
    rounds.ours.push_back(ours[i] - base);
    rounds.best.push_back(best);
  }
  return rounds;
}

// The row's ratio and mark: "yes" only when the pooled figure meets the
// target (pooled_met) and so does every round: ours at most `limit` times
// the best peer's, taken as it stands (a round whose peer was no slower
// than the floor has no ratio, "n/a", and is met only if ours was lower
// still). Every round's ratio follows the pooled one, and a mark missed in
// some rounds says in how many of them it was met.
void Judge(TableRow& row, std::optional<double> pooled, std::optional<bool> pooled_met, const Rounds& rounds,
           double limit) {
  row.ratio = RatioText(pooled) + rounds.note;
  if (!pooled_met) {
    row.met = "n/a";
    return;
  }
  row.met = Mark(*pooled_met && rounds.note.empty());
  if (rounds.ours.empty()) return;
  size_t met = 0;
  std::string each;
  for (size_t i = 0; i < rounds.ours.size(); ++i) {
    const bool round_met = rounds.ours[i] <= limit * rounds.best[i];
    met += round_met ? 1 : 0;
    each += (i == 0 ? "" : ", ") +
            (rounds.best[i] > 0 ? RatioText(rounds.ours[i] / rounds.best[i]) : std::string("n/a")) +
            (round_met ? "" : " ✗");
  }
  row.ratio += " (rounds " + each + ")";
  if (met != rounds.ours.size()) {
    row.met = "no (" + std::to_string(met) + " of " + std::to_string(rounds.ours.size()) + " rounds)";
  }
}

// A row whose target is "no more than the better peer".
// Met when ours is at most `factor` times the best peer's (and so in every
// round, when rounds are given).
TableRow AtMostBestPeer(std::string label, std::optional<double> ours, std::optional<double> whiptail,
                        std::optional<double> dialog, std::optional<double> limit, int decimals,
                        std::optional<double> bash = std::nullopt, const Rounds& rounds = {}, double factor = 1.0) {
  const std::string target = factor == 1.0 ? "≤ best peer" : "≤ " + FormatValue(factor, 1) + " × best peer";
  TableRow row{std::move(label), ours, whiptail, dialog, limit, decimals, "", target, ""};
  row.bash = bash;
  const std::optional<double> best =
      BestOf(BestOf(Shown(whiptail, decimals), Shown(dialog, decimals)), Shown(bash, decimals));
  const std::optional<bool> met =
      ours && best ? std::optional<bool>(*Shown(ours, decimals) <= factor * *best) : std::nullopt;
  Judge(row, Divide(ours, BestOf(BestOf(whiptail, dialog), bash)), met, rounds, factor);
  return row;
}

// Each round's median of `per_round` consecutive figures; a last round
// short of figures is left out.
std::vector<double> RoundMedians(const std::vector<double>& figures, int per_round) {
  std::vector<double> medians;
  const auto size = static_cast<size_t>(std::max(per_round, 1));
  for (size_t first = 0; first + size <= figures.size(); first += size) {
    medians.push_back(*MedianOf(std::vector<double>(figures.begin() + static_cast<std::ptrdiff_t>(first),
                                                    figures.begin() + static_cast<std::ptrdiff_t>(first + size))));
  }
  return medians;
}

// The same, for a figure kept once per round, or `per_round` times a round
// (start-ups): the medians of all of them in the table, and every round
// judged on its own median. Peers may be missing (null).
TableRow AtMostBestPeerPerRound(std::string label, const Figures& ours, const Figures* whiptail, const Figures* dialog,
                                const Figures* bash, std::vector<double> Figures::*figure, int decimals,
                                double factor = 1.0, int per_round = 1) {
  std::vector<std::vector<double>> peer_rounds;
  const auto median = [&](const Figures* peer) -> std::optional<double> {
    if (peer == nullptr) return std::nullopt;
    peer_rounds.push_back(RoundMedians(peer->*figure, per_round));
    return MedianOf(peer->*figure);
  };
  const std::optional<double> w = median(whiptail);
  const std::optional<double> d = median(dialog);
  const std::optional<double> b = median(bash);
  std::vector<const std::vector<double>*> peers;
  peers.reserve(peer_rounds.size());
  for (const std::vector<double>& rounds : peer_rounds) peers.push_back(&rounds);
  return AtMostBestPeer(std::move(label), MedianOf(ours.*figure), w, d, std::nullopt, decimals, b,
                        PerRound(RoundMedians(ours.*figure, per_round), peers), factor);
}

// A start-up row: every round judged on the median of its starts, as a
// latency round is on the median of its keys. Every program starts in turn,
// start by start, so the rounds pair up. A single start swings by more than
// a program's own part of it (the floor, which does nothing but write the
// frame, misses the mark in some), so the range of single starts' ratios is
// shown, not judged.
TableRow StartUpRow(std::string label, const Figures& ours, const Figures* whiptail, const Figures* dialog,
                    const Figures* bash, int per_round, double factor = 1.0) {
  TableRow row =
      AtMostBestPeerPerRound(std::move(label), ours, whiptail, dialog, bash, &Figures::startups, 2, factor, per_round);
  if (per_round <= 1) return row;
  std::vector<const std::vector<double>*> peers;
  for (const Figures* peer : {whiptail, dialog, bash}) {
    if (peer != nullptr) peers.push_back(&peer->startups);
  }
  const Rounds single = PerRound(ours.startups, peers);
  std::vector<double> ratios;
  for (size_t i = 0; i < single.ours.size(); ++i) {
    if (single.best[i] > 0) ratios.push_back(single.ours[i] / single.best[i]);
  }
  if (!ratios.empty()) {
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    row.ratio += " (single starts " + RatioText(*low) + "–" + RatioText(*high) + ")";
  }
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

// The figures the first rows compare: ours (formatted-input's free field),
// the same with the phone mask, field_probe, the demonstration, the widest
// format, the peers and the floors.
struct Peers {
  const Figures& ours;
  const Figures& phone;
  const Figures& probe;
  const Figures& demo;
  const Figures& longf;
  const Figures& shortf;  // the same keys into a field of the same make, 60 wide
  const Figures& whiptail;
  const Figures& dialog;
  const Figures& floor;
  const Figures& stub;
  const Figures& bash;
};

// Bytes: every key at its lower bound, the first one included.
TableRow BytesRow(std::string label, const Figures& mine, const Peers& p, bool peers) {
  TableRow row{std::move(label),
               Sum(mine.key_bytes),
               peers ? Sum(p.whiptail.key_bytes) : std::nullopt,
               peers ? Sum(p.dialog.key_bytes) : std::nullopt,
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
}

void AddBytesRows(const Peers& p, const Workload& work, std::vector<TableRow>& rows) {
  const std::string typed = std::to_string(work.typed_digits);
  rows.push_back(BytesRow("Bytes for " + typed + " typed digits, the peers' field (60 wide)", p.ours, p, true));
  rows.push_back(Reported("Typed digits above their lower bound", KeysAboveBound(p.ours), KeysAboveBound(p.whiptail),
                          KeysAboveBound(p.dialog), 0, 0));
  rows.push_back(BytesRow("Bytes for " + typed + " typed digits, demo case 1 (ours: the demo)", p.demo, p, false));
}

// The time a program of ours (`mine`) adds over the floor, against half of
// whiptail's, pooled and round by round.
TableRow AddedRow(const Peers& p, const Figures& mine, std::string label, std::optional<double> ours,
                  std::optional<double> peer_w, std::optional<double> peer_d, std::optional<double> peer_b,
                  std::optional<double> limit, const std::vector<double> Figures::*per_round) {
  TableRow row{std::move(label),
               Minus(ours, limit),
               Minus(peer_w, limit),
               Minus(peer_d, limit),
               0.0,
               3,
               "",
               "≤ 0.5 × whiptail",
               ""};
  row.bash = Minus(peer_b, limit);
  const std::optional<double> ratio = Divide(row.ours, row.whiptail);
  const std::optional<bool> met =
      row.ours && row.whiptail ? std::optional<bool>(*row.ours <= 0.5 * *row.whiptail) : std::nullopt;
  Judge(row, ratio, met, PerRound(mine.*per_round, {&(p.whiptail.*per_round)}, p.floor.*per_round), 0.5);
  return row;
}

// Latency, against the raw pty's round trip.
void AddLatencyRows(const Peers& p, std::vector<TableRow>& rows) {
  const Pooled o = PooledLatency(p.ours), w = PooledLatency(p.whiptail), d = PooledLatency(p.dialog),
               f = PooledLatency(p.floor), s = PooledLatency(p.stub), b = PooledLatency(p.bash);
  const auto with_stub = [&rows](TableRow row, std::optional<double> stub, std::optional<double> bash) {
    row.stub = stub;
    row.bash = bash;
    rows.push_back(std::move(row));
  };
  with_stub(Reported("Key-to-screen latency, median (ms)", o.median, w.median, d.median, f.median, 3), s.median,
            b.median);
  with_stub(Reported("Key-to-screen latency, p99 of all keys (ms)", o.p99, w.p99, d.p99, f.p99, 3), s.p99, b.p99);
  with_stub(Reported("Latency keys disturbed: a process waited ≥ 0.1 ms for a CPU (%)", o.disturbed_percent,
                     w.disturbed_percent, d.disturbed_percent, f.disturbed_percent, 1),
            s.disturbed_percent, b.disturbed_percent);
  with_stub(Reported("Key-to-screen latency, p99 of undisturbed keys (ms)", o.undisturbed_p99, w.undisturbed_p99,
                     d.undisturbed_p99, f.undisturbed_p99, 3),
            s.undisturbed_p99, b.undisturbed_p99);
  with_stub(AddedRow(p, p.ours, "Time added over the raw pty, median (ms)", o.median, w.median, d.median, b.median,
                     f.median, &Figures::round_medians),
            Minus(s.median, f.median), Minus(b.median, f.median));
  // Mostly the machine's noise (see the disturbed keys): reported, the
  // target is judged on the undisturbed keys.
  TableRow all = AddedRow(p, p.ours, "Time added over the raw pty, p99 of all keys (ms)", o.p99, w.p99, d.p99, b.p99,
                          f.p99, &Figures::round_p99s);
  all.target.clear();
  all.met.clear();
  with_stub(all, Minus(s.p99, f.p99), Minus(b.p99, f.p99));
  with_stub(AddedRow(p, p.ours, "Time added over the raw pty, p99 of undisturbed keys (ms)", o.undisturbed_p99,
                     w.undisturbed_p99, d.undisturbed_p99, b.undisturbed_p99, f.undisturbed_p99,
                     &Figures::round_undisturbed_p99s),
            Minus(s.undisturbed_p99, f.undisturbed_p99), Minus(b.undisturbed_p99, f.undisturbed_p99));
}

// A figure of ours with a limit of 50 µs a key.
TableRow Within50Us(std::string name, std::optional<double> value) {
  TableRow row{std::move(name), value, std::nullopt, std::nullopt, std::nullopt, 1, "", "≤ 50", ""};
  row.met = row.ours ? Mark(*Shown(row.ours, 1) <= 50) : "n/a";
  return row;
}

// The medians of each kind of key, in the order first seen.
std::vector<std::pair<std::string, double>> MediansByKind(const std::vector<std::pair<std::string, double>>& keys) {
  std::vector<std::pair<std::string, double>> medians;
  for (const auto& key : keys) {
    const std::string& kind = key.first;
    if (std::any_of(medians.begin(), medians.end(), [&](const auto& m) { return m.first == kind; })) continue;
    medians.emplace_back(kind, Median(OfKind(keys, kind)));
  }
  return medians;
}

// The most any kind's median in `wide` lies above the same kind's in
// `narrow`; nothing when no kind is in both.
std::optional<double> MostBeyond(const std::vector<std::pair<std::string, double>>& wide,
                                 const std::vector<std::pair<std::string, double>>& narrow) {
  std::optional<double> most;
  const auto narrow_medians = MediansByKind(narrow);
  for (const auto& [kind, median] : MediansByKind(wide)) {
    for (const auto& [k, other] : narrow_medians) {
      if (k == kind && (!most || median - other > *most)) most = median - other;
    }
  }
  return most;
}

// CPU per key of a program of ours (`mine`), against whiptail's, round by
// round.
TableRow CpuRow(const Peers& p, const Figures& mine, std::string label) {
  TableRow row{std::move(label),
               MedianOf(mine.round_cpu_us),
               MedianOf(p.whiptail.round_cpu_us),
               MedianOf(p.dialog.round_cpu_us),
               MedianOf(p.floor.round_cpu_us),
               1,
               "",
               "≤ 0.7 × whiptail",
               ""};
  row.stub = MedianOf(p.stub.round_cpu_us);
  row.bash = MedianOf(p.bash.round_cpu_us);
  const std::optional<double> ratio = Divide(row.ours, row.whiptail);
  Judge(row, ratio, ratio ? std::optional<bool>(*ratio <= 0.7) : std::nullopt,
        PerRound(mine.round_cpu_us, {&p.whiptail.round_cpu_us}), 0.7);
  return row;
}

// CPU per key, against whiptail's, and in the widest format.
void AddCpuRows(const Peers& p, std::vector<TableRow>& rows) {
  const TableRow row = CpuRow(p, p.ours, "CPU per key, scheduler's accounting (µs)");
  rows.push_back(row);
  // What is ours beyond the system calls: the CPU over the stub's.
  TableRow beyond =
      Reported("CPU per key beyond the stub's, our system calls and nothing else (µs)", Minus(row.ours, row.stub),
               Minus(row.whiptail, row.stub), Minus(row.dialog, row.stub), 0.0, 1);
  beyond.stub = 0.0;
  beyond.bash = Minus(row.bash, row.stub);
  rows.push_back(beyond);
  // The same keys into our other programs' fields.
  const struct {
    const Figures& figures;
    const char* what;
  } others[] = {{p.phone, "formatted-input, the phone mask"},
                {p.demo, "the demo, case 1"},
                {p.probe, "field_probe, 60 digit positions"}};
  for (const auto& other : others) {
    const std::string ours = std::string(" (ours: ") + other.what + ")";
    const Pooled o = PooledLatency(other.figures), w = PooledLatency(p.whiptail), d = PooledLatency(p.dialog),
                 f = PooledLatency(p.floor), b = PooledLatency(p.bash);
    rows.push_back(AddedRow(p, other.figures, "Time added over the raw pty, median (ms)" + ours, o.median, w.median,
                            d.median, b.median, f.median, &Figures::round_medians));
    rows.push_back(CpuRow(p, other.figures, "CPU per key, scheduler's accounting (µs)" + ours));
  }

  std::vector<double> cpu;
  for (const auto& [kind, us] : p.longf.key_cpu_us) cpu.push_back(us);
  rows.push_back(Reported("Keys into a 32,767-character format, CPU per key, max (µs)", MaxOf(cpu), std::nullopt,
                          std::nullopt, std::nullopt, 1));
  rows.push_back(Reported("Keys into a 32,767-character format, CPU per key, median (µs)", MedianOf(cpu), std::nullopt,
                          std::nullopt, std::nullopt, 1));
  // What the width costs: each kind's median against the same kind's in a
  // field of the same make 60 wide, the kind that costs the most. (A key
  // typed alone waits for its frame; its CPU time swings with the machine
  // by more than the width does, so like is set against like: the two
  // fields take every key in turn, many of each kind.)
  rows.push_back(
      Within50Us("Keys into a 32,767-character format beyond the same keys into a 60-character one, "
                 "CPU per key, the median of the costliest kind (µs)",
                 MostBeyond(p.longf.key_cpu_us, p.shortf.key_cpu_us)));
  std::vector<double> pasted;
  for (const auto& [kind, us] : p.longf.paste_key_cpu_us) pasted.push_back(us);
  TableRow paste = Reported("Keys into a 32,767-character format in pastes of one kind, CPU per key, max (µs)",
                            MaxOf(pasted), std::nullopt, std::nullopt, std::nullopt, 1);
  paste.target = "≤ 1.5";
  paste.met = paste.ours ? Mark(*Shown(paste.ours, 1) <= 1.5) : "n/a";
  rows.push_back(paste);
}

// Paste, as fast as the pty takes it, and the memory meanwhile.
void AddPasteRows(const Peers& p, const Workload& work, std::vector<TableRow>& rows) {
  rows.push_back(AtMostBestPeerPerRound("Paste of " + std::to_string(work.paste_keys) + " keys (ms)", p.ours,
                                        &p.whiptail, &p.dialog, nullptr, &Figures::paste_ms, 1));
  rows.push_back(Reported("Paste: frames drawn (write calls)", MedianOf(p.ours.paste_frames),
                          MedianOf(p.whiptail.paste_frames), MedianOf(p.dialog.paste_frames), std::nullopt, 0));
  TableRow gap = Reported("Paste: longest time without a frame (ms)", MaxOf(p.ours.paste_gap_ms),
                          MaxOf(p.whiptail.paste_gap_ms), MaxOf(p.dialog.paste_gap_ms), std::nullopt, 1);
  gap.target = "≤ 50";
  gap.met = gap.ours ? Mark(*Shown(gap.ours, 1) <= 50) : "n/a";
  rows.push_back(gap);
  rows.push_back(
      AtMostBestPeerPerRound("Peak memory, PSS (KiB)", p.ours, &p.whiptail, &p.dialog, nullptr, &Figures::pss_kib, 0));
  rows.push_back(AtMostBestPeerPerRound("Peak memory, anonymous (KiB)", p.ours, &p.whiptail, &p.dialog, nullptr,
                                        &Figures::anon_kib, 0));
  rows.push_back(Reported("Peak resident memory, VmHWM (KiB)", MedianOf(p.ours.hwm_kib), MedianOf(p.whiptail.hwm_kib),
                          MedianOf(p.dialog.hwm_kib), std::nullopt, 0));
}

// An idle CPU row: 0.00 s is the target.
TableRow IdleRow(TableRow row) {
  row.target = "0.00";
  row.met = row.ours ? Mark(*Shown(row.ours, 2) == 0) : "n/a";
  return row;
}

// The demonstration as a user starts it.
void AddDemoRows(const Peers& p, const Workload& work, std::vector<TableRow>& rows) {
  rows.push_back(IdleRow(Reported("Idle CPU (s) (ours: the demo)", p.demo.idle_cpu_s, p.whiptail.idle_cpu_s,
                                  p.dialog.idle_cpu_s, std::nullopt, 2)));
  rows.push_back(StartUpRow("Start-up to first frame (ms) (ours: the demo)", p.demo, &p.whiptail, &p.dialog, &p.bash,
                            work.starts_per_round));
}

// formatted-input against the peers' empty boxes; a form only against
// dialog's (peer_w null), with the moves between its fields.
void AddCliRows(const std::string& what, const Figures& mine, const Figures* peer_w, const Figures& peer_d,
                const Figures* peer_b, const Figures& floor, const Workload& work, double factor,
                std::vector<TableRow>& rows) {
  const auto of = [](const Figures* figures, auto figure) -> std::optional<double> {
    return figures != nullptr ? figure(*figures) : std::nullopt;
  };
  const auto median_bytes = [](const Figures& figures) { return MedianOf(figures.key_bytes); };
  const auto max_bytes = [](const Figures& figures) { return MaxOf(figures.key_bytes); };
  const auto idle = [](const Figures& figures) { return figures.idle_cpu_s; };
  // The command starts where scripts call it many times over: its first
  // frame is held to `factor` x the best peer's (0.8 for one field, 0.9 for
  // the form). Its limit is the floor's: the stub writing the same first
  // frame as soon as it runs (start, exec, the loader, the pty), which no
  // program beats.
  TableRow start =
      StartUpRow(what + ": start-up to first frame (ms)", mine, peer_w, &peer_d, peer_b, work.starts_per_round, factor);
  const std::optional<double> floor_ms = MedianOf(floor.startups);
  start.limit = floor_ms;
  rows.push_back(start);
  TableRow beyond =
      Reported(what + ": start-up beyond the floor's, the program's own (ms)", Minus(start.ours, floor_ms),
               Minus(start.whiptail, floor_ms), Minus(start.dialog, floor_ms), 0.0, 2);
  beyond.bash = Minus(start.bash, floor_ms);
  rows.push_back(beyond);
  // The same mark for the floor itself: a start no program can beat, held
  // to the same mark round by round. Where the floor misses it in a round,
  // so must every program.
  rows.push_back(StartUpRow(what + ": the floor's start-up against the same mark (ms)", floor, peer_w, &peer_d, peer_b,
                            work.starts_per_round, factor));
  TableRow median{what + ": bytes per typed digit, median",
                  median_bytes(mine),
                  of(peer_w, median_bytes),
                  median_bytes(peer_d),
                  MedianOf(mine.key_bounds),
                  1,
                  "",
                  "1",
                  ""};
  median.bash = of(peer_b, median_bytes);
  median.ratio = RatioText(Divide(median.ours, median.limit));
  median.met = median.ours ? Mark(*Shown(median.ours, 1) <= 1) : "n/a";
  rows.push_back(median);
  TableRow max = Reported(what + ": bytes per typed digit, max", max_bytes(mine), of(peer_w, max_bytes),
                          max_bytes(peer_d), MaxOf(mine.key_bounds), 0);
  max.bash = of(peer_b, max_bytes);
  rows.push_back(max);
  if (peer_w == nullptr) {
    // All four moves or none: a form that broke off has no total.
    const auto moves = [](const Figures& figures) {
      return figures.move_bytes.size() == FormMoves(kFormNext).size() ? Sum(figures.move_bytes) : std::nullopt;
    };
    rows.push_back(AtMostBestPeer(what + ": bytes for moving to the next field, 2 down and 2 up", moves(mine),
                                  std::nullopt, moves(peer_d), std::nullopt, 0));
  }
  TableRow idle_row = IdleRow(Reported(what + ": idle CPU over " + std::to_string(work.cli_idle_seconds) + " s (s)",
                                       idle(mine), of(peer_w, idle), idle(peer_d), std::nullopt, 2));
  idle_row.bash = of(peer_b, idle);
  rows.push_back(idle_row);
}

// A move between fields: its CPU time in a form of many fields against one
// of few (the same, the moves in view), and the bytes of the moves that
// scroll the form of many (those past its first screen, the last third of
// the Tabs) against its first frame, a whole screen.
void AddFormMoveRows(const Figures& few, const Figures& many, std::vector<TableRow>& rows) {
  const auto median_move = [](const Figures& figures) { return MedianOf(OfKind(figures.key_cpu_us, "move")); };
  TableRow cpu{"A move to the next field or back in a form of " + std::to_string(kManyFields) +
                   " fields (--full-screen), CPU per move, median (µs); limit: in one of " + std::to_string(kFewFields),
               median_move(many),
               std::nullopt,
               std::nullopt,
               median_move(few),
               1,
               "",
               "≤ 1.2 × " + std::to_string(kFewFields) + " fields'",
               ""};
  const std::optional<double> ratio = Divide(cpu.ours, cpu.limit);
  cpu.ratio = RatioText(ratio);
  cpu.met = ratio ? Mark(*ratio <= 1.2) : "n/a";
  rows.push_back(cpu);
  const size_t moves = many.move_bytes.size();
  const std::vector<double> scrolling(many.move_bytes.begin() + static_cast<std::ptrdiff_t>(moves - moves / 3),
                                      many.move_bytes.end());
  TableRow bytes{"A move that scrolls that form: bytes, max; limit: its first frame, the whole screen",
                 MaxOf(scrolling),
                 std::nullopt,
                 std::nullopt,
                 many.first_frame_bytes,
                 0,
                 "",
                 "≤ 0.1 × a whole screen",
                 ""};
  const std::optional<double> part = Divide(bytes.ours, bytes.limit);
  bytes.ratio = RatioText(part);
  bytes.met = part ? Mark(*part <= 0.1) : "n/a";
  rows.push_back(bytes);
}

// Pages touched per key, all mappings together; the table's notes have
// them mapping by mapping.
void AddTouchedRow(const Peers& p, std::vector<TableRow>& rows) {
  TableRow row =
      Reported("Pages touched per key, all mappings (referenced bits in smaps, less a span with no key)",
               TouchedPages(p.ours), TouchedPages(p.whiptail), TouchedPages(p.dialog), TouchedPages(p.floor), 1);
  row.stub = TouchedPages(p.stub);
  rows.push_back(row);
  // The process's own pages, which no other process marks: exact, but the
  // peers' work is mostly in their libraries.
  const auto own = [](const Figures& figures) -> std::optional<double> {
    std::optional<double> sum;
    for (const char* kind : {"binary", "heap", "stack", "anonymous"}) {
      if (const std::optional<double> pages = TouchedPages(figures, kind)) sum = sum.value_or(0) + *pages;
    }
    return sum;
  };
  TableRow mine = Reported("Pages touched per key, the binary, heap, stack and anonymous memory", own(p.ours),
                           own(p.whiptail), own(p.dialog), own(p.floor), 1);
  mine.stub = own(p.stub);
  rows.push_back(mine);
}

}  // namespace

std::optional<double> TouchedPages(const Figures& figures, const std::string& kind, bool with_key) {
  if (figures.touched_keys == 0) return std::nullopt;
  double kib = 0;
  for (const auto& [mapping, value] : figures.touched_kib) {
    if (kind.empty() || mapping == kind) kib += value;
  }
  double idle_kib = 0;
  for (const auto& [mapping, value] : figures.untouched_kib) {
    if (kind.empty() || mapping == kind) idle_kib += value;
  }
  const double page_kib = static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
  return (with_key ? kib - idle_kib : idle_kib) / page_kib / static_cast<double>(figures.touched_keys);
}

std::vector<TableRow> Rows(const SubjectSet& set, FigureBook& book, const Workload& work) {
  const Peers peers{book[set.ours.name],     book[set.phone.name],       book[set.probe.name],
                    book[set.demo.name],     book[set.long_format.name], book[set.short_format.name],
                    book[set.whiptail.name], book[set.dialog.name],      book[set.floor.name],
                    book[set.stub.name],     book[set.bash.name]};
  std::vector<TableRow> rows;
  AddBytesRows(peers, work, rows);
  AddLatencyRows(peers, rows);
  AddCpuRows(peers, rows);
  AddPasteRows(peers, work, rows);
  AddDemoRows(peers, work, rows);
  AddTouchedRow(peers, rows);
  AddCliRows("formatted-input, one field", book[set.prompt.name], &book[set.whiptail_prompt.name],
             book[set.dialog_prompt.name], &book[set.bash_prompt.name], book[FloorName(set.prompt)], work, 0.8, rows);
  AddCliRows("formatted-input, three-field form (dialog: --form)", book[set.form.name], nullptr,
             book[set.dialog_form.name], nullptr, book[FloorName(set.form)], work, 0.9, rows);
  AddFormMoveRows(book[set.few_fields.name], book[set.many_fields.name], rows);
  return rows;
}

}  // namespace fmtinput::bench
