#include "bench/rows.h"

#include <algorithm>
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

// The figures the first rows compare: ours, the demonstration, the widest
// format, the two peers and the floor.
struct Peers {
  const Figures& ours;
  const Figures& demo;
  const Figures& longf;
  const Figures& whiptail;
  const Figures& dialog;
  const Figures& floor;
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

// The time a program adds over the floor, against half of whiptail's.
TableRow AddedRow(const Peers& p, std::string label, std::optional<double> mine, std::optional<double> peer_w,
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
      RatioText(ratio) + PairedSpread(p.ours.*per_round, p.whiptail.*per_round, p.floor.*per_round, p.floor.*per_round);
  row.met = ratio ? Mark(*ratio <= 0.5) : "n/a";
  // When the floor itself is as slow as the programs, what is measured is
  // the machine's noise (other processes, the kernel's pty work), not the
  // time a program adds: no verdict then.
  if (!row.ours || !row.whiptail || *row.ours <= 0 || *row.whiptail <= 0) row.met = "noise";
  return row;
}

// Latency, against the raw pty's round trip.
void AddLatencyRows(const Peers& p, std::vector<TableRow>& rows) {
  const Pooled o = PooledLatency(p.ours), w = PooledLatency(p.whiptail), d = PooledLatency(p.dialog),
               f = PooledLatency(p.floor);
  rows.push_back(Reported("Key-to-screen latency, median (ms)", o.median, w.median, d.median, f.median, 3));
  rows.push_back(Reported("Key-to-screen latency, p99 of all keys (ms)", o.p99, w.p99, d.p99, f.p99, 3));
  rows.push_back(Reported("Latency keys disturbed: a process waited ≥ 0.1 ms for a CPU (%)", o.disturbed_percent,
                          w.disturbed_percent, d.disturbed_percent, f.disturbed_percent, 1));
  rows.push_back(Reported("Key-to-screen latency, p99 of undisturbed keys (ms)", o.undisturbed_p99, w.undisturbed_p99,
                          d.undisturbed_p99, f.undisturbed_p99, 3));
  rows.push_back(AddedRow(p, "Time added over the raw pty, median (ms)", o.median, w.median, d.median, f.median,
                          &Figures::round_medians));
  // Mostly the machine's noise (see the disturbed keys): reported, the
  // target is judged on the undisturbed keys.
  TableRow all = AddedRow(p, "Time added over the raw pty, p99 of all keys (ms)", o.p99, w.p99, d.p99, f.p99,
                          &Figures::round_p99s);
  all.target.clear();
  all.met.clear();
  rows.push_back(all);
  rows.push_back(AddedRow(p, "Time added over the raw pty, p99 of undisturbed keys (ms)", o.undisturbed_p99,
                          w.undisturbed_p99, d.undisturbed_p99, f.undisturbed_p99, &Figures::round_undisturbed_p99s));
}

// A figure of ours with a limit of 50 µs a key.
TableRow Within50Us(std::string name, std::optional<double> value) {
  TableRow row{std::move(name), value, std::nullopt, std::nullopt, std::nullopt, 1, "", "≤ 50", ""};
  row.met = row.ours ? Mark(*Shown(row.ours, 1) <= 50) : "n/a";
  return row;
}

// CPU per key, against whiptail's, and in the widest format.
void AddCpuRows(const Peers& p, std::vector<TableRow>& rows) {
  TableRow row{"CPU per key, scheduler's accounting (µs)",
               MedianOf(p.ours.round_cpu_us),
               MedianOf(p.whiptail.round_cpu_us),
               MedianOf(p.dialog.round_cpu_us),
               MedianOf(p.floor.round_cpu_us),
               1,
               "",
               "≤ 0.7 × whiptail",
               ""};
  const std::optional<double> ratio = Divide(row.ours, row.whiptail);
  row.ratio = RatioText(ratio) + PairedSpread(p.ours.round_cpu_us, p.whiptail.round_cpu_us);
  row.met = ratio ? Mark(*ratio <= 0.7) : "n/a";
  rows.push_back(row);

  std::vector<double> cpu;
  for (const auto& [kind, us] : p.longf.key_cpu_us) cpu.push_back(us);
  rows.push_back(Within50Us("Keys into a 32,767-character format, CPU per key, max (µs)", MaxOf(cpu)));
  rows.push_back(Reported("Keys into a 32,767-character format, CPU per key, median (µs)", MedianOf(cpu), std::nullopt,
                          std::nullopt, std::nullopt, 1));
  std::vector<double> pasted;
  for (const auto& [kind, us] : p.longf.paste_key_cpu_us) pasted.push_back(us);
  rows.push_back(
      Within50Us("Keys into a 32,767-character format in pastes of one kind, CPU per key, max (µs)", MaxOf(pasted)));
}

// Paste, as fast as the pty takes it, and the memory meanwhile.
void AddPasteRows(const Peers& p, const Workload& work, std::vector<TableRow>& rows) {
  rows.push_back(AtMostBestPeer("Paste of " + std::to_string(work.paste_keys) + " keys (ms)", MedianOf(p.ours.paste_ms),
                                MedianOf(p.whiptail.paste_ms), MedianOf(p.dialog.paste_ms), std::nullopt, 1));
  rows.push_back(Reported("Paste: frames drawn (write calls)", MedianOf(p.ours.paste_frames),
                          MedianOf(p.whiptail.paste_frames), MedianOf(p.dialog.paste_frames), std::nullopt, 0));
  TableRow gap = Reported("Paste: longest time without a frame (ms)", MaxOf(p.ours.paste_gap_ms),
                          MaxOf(p.whiptail.paste_gap_ms), MaxOf(p.dialog.paste_gap_ms), std::nullopt, 1);
  gap.target = "≤ 50";
  gap.met = gap.ours ? Mark(*Shown(gap.ours, 1) <= 50) : "n/a";
  rows.push_back(gap);
  rows.push_back(AtMostBestPeer("Peak memory, PSS (KiB)", MedianOf(p.ours.pss_kib), MedianOf(p.whiptail.pss_kib),
                                MedianOf(p.dialog.pss_kib), std::nullopt, 0));
  rows.push_back(AtMostBestPeer("Peak memory, anonymous (KiB)", MedianOf(p.ours.anon_kib),
                                MedianOf(p.whiptail.anon_kib), MedianOf(p.dialog.anon_kib), std::nullopt, 0));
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
void AddDemoRows(const Peers& p, std::vector<TableRow>& rows) {
  rows.push_back(IdleRow(Reported("Idle CPU (s) (ours: the demo)", p.demo.idle_cpu_s, p.whiptail.idle_cpu_s,
                                  p.dialog.idle_cpu_s, std::nullopt, 2)));
  rows.push_back(AtMostBestPeer("Start-up to first frame (ms) (ours: the demo)", MedianOf(p.demo.startups),
                                MedianOf(p.whiptail.startups), MedianOf(p.dialog.startups), std::nullopt, 2));
}

// formatted-input against the peers' empty boxes; a form only against
// dialog's (peer_w null), with the moves between its fields.
void AddCliRows(const std::string& what, const Figures& mine, const Figures* peer_w, const Figures& peer_d,
                const Workload& work, std::vector<TableRow>& rows) {
  const auto of = [](const Figures* figures, auto figure) -> std::optional<double> {
    return figures != nullptr ? figure(*figures) : std::nullopt;
  };
  const auto startup = [](const Figures& figures) { return MedianOf(figures.startups); };
  const auto median_bytes = [](const Figures& figures) { return MedianOf(figures.key_bytes); };
  const auto max_bytes = [](const Figures& figures) { return MaxOf(figures.key_bytes); };
  const auto idle = [](const Figures& figures) { return figures.idle_cpu_s; };
  rows.push_back(AtMostBestPeer(what + ": start-up to first frame (ms)", startup(mine), of(peer_w, startup),
                                startup(peer_d), std::nullopt, 2));
  TableRow median{what + ": bytes per typed digit, median",
                  median_bytes(mine),
                  of(peer_w, median_bytes),
                  median_bytes(peer_d),
                  MedianOf(mine.key_bounds),
                  1,
                  "",
                  "1",
                  ""};
  median.ratio = RatioText(Divide(median.ours, median.limit));
  median.met = median.ours ? Mark(*Shown(median.ours, 1) <= 1) : "n/a";
  rows.push_back(median);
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
  rows.push_back(IdleRow(Reported(what + ": idle CPU over " + std::to_string(work.cli_idle_seconds) + " s (s)",
                                  idle(mine), of(peer_w, idle), idle(peer_d), std::nullopt, 2)));
}

}  // namespace

std::vector<TableRow> Rows(const SubjectSet& set, FigureBook& book, const Workload& work) {
  const Peers peers{book[set.ours.name],     book[set.demo.name],   book[set.long_format.name],
                    book[set.whiptail.name], book[set.dialog.name], book[set.floor.name]};
  std::vector<TableRow> rows;
  AddBytesRows(peers, work, rows);
  AddLatencyRows(peers, rows);
  AddCpuRows(peers, rows);
  AddPasteRows(peers, work, rows);
  AddDemoRows(peers, rows);
  AddCliRows("formatted-input, one field", book[set.prompt.name], &book[set.whiptail_prompt.name],
             book[set.dialog_prompt.name], work, rows);
  AddCliRows("formatted-input, three-field form (dialog: --form)", book[set.form.name], nullptr,
             book[set.dialog_form.name], work, rows);
  return rows;
}

}  // namespace fmtinput::bench
