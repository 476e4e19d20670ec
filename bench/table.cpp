/*
 * Prints the benchmark's results to standard output as Markdown. PrintTable writes a line about
 * the machine, then passes the subjects, the figure book and the workload through a chain of
 * helpers, each writing one section. The helpers look figures up in the book by a subject's name,
 * so the book must be filled before either public function runs. The sections on moves, long keys,
 * touched pages and problems appear only when there is something to put in them. PrintKeyOutputs
 * stands apart and lists the recorded bytes key by key.
 */
#include "bench/table.h"

#include <sched.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/proc_stats.h"
#include "bench/rows.h"
#include "fmtinput/editor/field_editor.h"

namespace fmtinput::bench {

namespace {

// Each part has a fallback, so the line is complete even when the CPU's name or the affinity mask
// can't be read.
std::string MachineLine() {
  char date[64];
  const std::time_t now = std::time(nullptr);
  // gmtime gives the time in UTC, which the literal "UTC" in the format depends on. With a
  // four-digit year the text is 20 characters, well within the buffer.
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::string cpu = "unknown CPU";
  std::ifstream info("/proc/cpuinfo");
  // /proc/cpuinfo repeats its entries for each CPU, so the loop stops at the first match. If the
  // file can't be opened the loop never runs and "unknown CPU" stays.
  for (std::string line; std::getline(info, line);) {
    // rfind with position 0 tries the start of the line only, which makes it a prefix test.
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the one space after it: in "model name", tab, ": X" the colon is at
      // index 11 and the name starts at 13.
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  // Zeroed first, so the release is an empty string should uname fail.
  utsname name{};
  uname(&name);
  std::string placed = "every process where the scheduler put it";
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Only a mask of exactly one CPU counts as pinned. With two or more allowed, or when the call
  // fails, the sentence about the scheduler stays. The mask read is this process's own; on Linux a
  // child inherits it unless something changes it.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) == 1) {
    for (size_t i = 0; i < CPU_SETSIZE; ++i) {
      if (CPU_ISSET(i, &allowed)) placed = "every process on CPU " + std::to_string(i);
    }
  }
  // The count is of the CPUs online, whatever the affinity mask allows, so a pinned run can read
  // "nproc 8" and still end in "every process on CPU 3".
  return std::string(date) + ", nproc " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + ", " + cpu + ", Linux " +
         name.release + ", " + placed;
}

// The table itself, a row a figure.
void PrintRows(const SubjectSet& set, FigureBook& book, const Workload& work) {
  // The header, the rule below it and the row format must agree on ten columns; a new column has
  // to go into all three and into the arguments, in the same place.
  std::printf("| Figure | ours | whiptail | dialog | bash | stub | limit | ratio | target | met |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---|---|---|\n");
  for (const TableRow& row : Rows(set, book, work)) {
    // One row's `decimals` applies to all six of its values. A value that is absent becomes an
    // empty cell, so the columns stay aligned.
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.label.c_str(),
                FormatValue(row.ours, row.decimals).c_str(), FormatValue(row.whiptail, row.decimals).c_str(),
                FormatValue(row.dialog, row.decimals).c_str(), FormatValue(row.bash, row.decimals).c_str(),
                FormatValue(row.stub, row.decimals).c_str(), FormatValue(row.limit, row.decimals).c_str(),
                row.ratio.c_str(), row.target.c_str(), row.met.c_str());
  }
}

// How the figures were measured, with the work each got.
void PrintNotes(const Workload& work) {
  // The arguments fill the placeholders by position: the format's length, the initial value as the
  // one string, then seven counts from the workload. Other numbers in the prose, such as the 60
  // columns and the 0.1 ms, are plain text and don't follow the constants.
  std::printf(
      "\nours: formatted-input, `--format` of %d '&' (free positions) `--value \"%s\" --prompt 'Enter Data: '` "
      "(inline), the same work as the peers' 60-column boxes; the rows marked so: the same with `--format '(999) "
      "999-9999'`, the demo's case 1, and field_probe (the editor alone, 60 digit positions). Limit: the lower bound "
      "of the bytes, `cat` on a raw pty for latency and CPU. Bytes: %d digits "
      "typed one at a time. Latency and CPU: %d round(s) in fresh processes of %d keys each, interleaved key by "
      "key; median and p99 pooled over all keys; ratio to whiptail's, then every round's ratio paired round "
      "by round (✗: the round misses the mark); a key is disturbed when the program or the benchmark waited 0.1 ms or "
      "more for a CPU during it. "
      "Paste: %d keys written as fast as the pty takes them, once per round, the median (memory: the "
      "median of each round's peak). Idle CPU: over %d s. Start-up: %d round(s) of %d start(s), interleaved start "
      "by start; the median of all starts, each round judged on the median of its starts, the range of single "
      "starts' ratios shown beside. A mark is yes only when the pooled figure and every round meet it. stub: "
      "syscall_stub, the system calls our terminal console makes for a key and nothing else. bash: `bash -c \"read "
      "-e -i VALUE -p 'Enter Data: ' v\"` with the peers' value (and empty beside formatted-input's empty field), "
      "typed the latency keys beside the others; at start-up ready when the prompt and the value are drawn and the "
      "cursor stands after them.\n",
      kWideLength, kInitialValue.c_str(), work.typed_digits, work.runs, work.latency_keys, work.paste_keys,
      work.idle_seconds, work.start_rounds, work.starts_per_round);
  // The one-field notes take the format first, then rounds, starts per round, idle seconds and
  // digits. Idle time comes from cli_idle_seconds here, not from the idle_seconds used in the
  // notes above.
  std::printf(
      "\nformatted-input, one field: `formatted-input --format '%s' --prompt 'Enter Data: '` (inline) against "
      "`whiptail --inputbox \"Enter Data:\" 8 60 \"\"` and `dialog --inputbox \"Enter Data:\" 8 60 \"\"`; the form: "
      "`formatted-input --field a Name: FORMAT --field b Phone: FORMAT --field c Born: FORMAT` with the same "
      "format against `dialog --form Sign-up 12 60 3 Name: 1 1 \"\" 1 10 30 30 Phone: 2 1 \"\" 2 10 30 30 Born: 3 1 "
      "\"\" 3 10 30 30`. A first frame is complete when the program's help line (\"Enter done\", \"Enter/Tab next\") "
      "or the peer's <Cancel> button is shown and the cursor is visible in the empty first field. Start-up: %d "
      "round(s) of %d start(s), interleaved start by start between the five programs and the floors. Idle CPU: over %d "
      "s, all five "
      "waiting at once. Bytes: %d digits typed one at a time into the first field, beside the lower bound of 1 "
      "byte a digit. Moves: Tab, Tab, Up, Up (ours) and Down, Down, Up, Up (dialog, sent as ESC O B and ESC O A "
      "once it has set application cursor keys, as a terminal does), the bytes of the four added up; each "
      "field's cells and the cursor checked after every key.\n",
      kCliFormat.c_str(), work.start_rounds, work.starts_per_round, work.cli_idle_seconds, work.typed_digits);
}

// The bytes of each move between a form's fields.
void PrintMoves(const SubjectSet& set, FigureBook& book) {
  // Collected before printing, so that the sentence is left out when neither form has moves. Forms
  // named x and y with moves of 12, 9 and 20, 18 bytes give "x 12, 9; y 20, 18".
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
}

// The keys into the widest format, by kind.
void PrintLongKeys(const SubjectSet& set, FigureBook& book, const Workload& work) {
  const Figures& longf = book[set.long_format.name];
  const Figures& shortf = book[set.short_format.name];
  // The wide field decides whether the section appears; figures for the narrow one alone print
  // nothing.
  if (!longf.key_cpu_us.empty()) {
    std::printf(
        "\nKeys into the %d-character format, CPU per key (µs), by kind, beside the same keys into a field "
        "of the same make %d wide (the two fields taking every key in turn):\n\n",
        kMaxFieldLength, kWideLength);
    std::printf(
        "| Key | keys | median | max | in a paste of %d | %d wide: median | max | in a paste |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|\n",
        work.long_paste_keys, kWideLength);
    // The kinds in order of first appearance, each once: keys measured as a, b, a give rows a, b.
    std::vector<std::string> kinds;
    for (const auto& [kind, us] : longf.key_cpu_us) {
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    // A paste's figure is its kind's last (there is one a kind).
    const auto last = [](const std::vector<double>& values) {
      return values.empty() ? std::nullopt : std::optional<double>(values.back());
    };
    for (const std::string& kind : kinds) {
      // Holds at least one value, because `kind` was taken from the same list; the dereferenced
      // MaxOf below relies on it. The narrow field may lack the kind, so its figures stay optional
      // and turn into empty cells.
      const std::vector<double> values = OfKind(longf.key_cpu_us, kind);
      const std::vector<double> narrow = OfKind(shortf.key_cpu_us, kind);
      const std::string pasted = FormatValue(last(OfKind(longf.paste_key_cpu_us, kind)), 1);
      const std::string narrow_pasted = FormatValue(last(OfKind(shortf.paste_key_cpu_us, kind)), 1);
      const std::string narrow_median = FormatValue(MedianOf(narrow), 1);
      const std::string narrow_max = FormatValue(MaxOf(narrow), 1);
      std::printf("| %s | %zu | %.1f | %.1f | %s | %s | %s | %s |\n", kind.c_str(), values.size(), Median(values),
                  *MaxOf(values), pasted.c_str(), narrow_median.c_str(), narrow_max.c_str(), narrow_pasted.c_str());
    }
  }
}

// The pages each program touched per key, mapping by mapping.
void PrintTouched(const SubjectSet& set, FigureBook& book, const Workload& work) {
  const std::vector<const Subject*> subjects = {&set.ours, &set.stub, &set.floor, &set.whiptail, &set.dialog};
  // Both strings are left open at the end: the final printf adds the "total" and "no key" columns
  // to each. With three kinds a line has 1 + 3 + 2 = 6 cells.
  std::string header = "| Program |";
  std::string rule = "|---|";
  for (const std::string& kind : MappingKinds()) {
    header += " " + kind + " |";
    rule += "---:|";
  }
  bool any = false;
  std::string lines;
  for (const Subject* subject : subjects) {
    const Figures& figures = book[subject->name];
    // A program whose pages weren't counted gets no line, rather than a line of empty cells.
    if (figures.touched_keys == 0) continue;
    any = true;
    const auto cell = [&lines](const std::string& text) { lines.append(" ").append(text).append(" |"); };
    lines.append("|");
    cell(subject->name);
    // Must go through MappingKinds() in the same order as the header loop, or figures land under
    // the wrong kind.
    for (const std::string& kind : MappingKinds()) cell(FormatValue(TouchedPages(figures, kind), 1));
    cell(FormatValue(TouchedPages(figures), 1));
    // The span with no key by itself, which the other columns have already had subtracted.
    cell(FormatValue(TouchedPages(figures, "", false), 1));
    lines.append("\n");
  }
  if (!any) return;
  std::printf(
      "\nPages touched per key, by mapping (the mean of %d keys, a digit then Backspace, each after as many "
      "uncounted; the program's own binary, libstdc++, libc, the heap, the stack, anonymous memory, and the rest: "
      "the loader, the vDSO, other libraries and files). Each is the pages referenced after the key less those "
      "referenced over as long a span with no key right after it (last column, all mappings): a shared page "
      "counts as referenced when any process on the machine touched it, so the shared libraries' figures are "
      "noisy on a busy machine (even below 0); the binary's, heap's, stack's and anonymous memory's are the "
      "process's own.\n\n%s total | no key |\n%s---:|---:|\n%s",
      work.touch_keys, header.c_str(), rule.c_str(), lines.c_str());
}

// The first problem of each program that had any.
void PrintProblems(const FigureBook& book) {
  for (const auto& [name, figures] : book) {
    if (!figures.problems.empty()) {
      // The count covers all the problems but only the first line of the first is shown. Without a
      // newline find gives npos, and substr then keeps the whole text.
      std::printf("\n%s: %zu problem(s), first: %s\n", name.c_str(), figures.problems.size(),
                  figures.problems.front().substr(0, figures.problems.front().find('\n')).c_str());
    }
  }
}

}  // namespace

void PrintTable(const SubjectSet& set, FigureBook& book, const Workload& work) {
  std::printf("Measured %s.\n\n", MachineLine().c_str());
  PrintRows(set, book, work);
  PrintNotes(work);
  PrintMoves(set, book);
  PrintLongKeys(set, book, work);
  PrintTouched(set, book, work);
  PrintProblems(book);
}

// A program with no recorded key outputs is passed over entirely, its moves included.
void PrintKeyOutputs(FigureBook& book) {
  for (const auto& [name, figures] : book) {
    if (figures.key_outputs.empty()) continue;
    std::printf("\nWhat %s wrote for each typed digit (bytes, lower bound):\n\n", name.c_str());
    for (size_t key = 0; key < figures.key_outputs.size(); ++key) {
      const std::string& bytes = figures.key_outputs[key];
      // key_bounds runs parallel to key_outputs and needs an entry for each of them. The size is
      // that of the raw bytes, not of the escaped text: a third key that took 4 bytes against a
      // bound of 1 starts " 3:   4 (1)".
      std::printf("    %2zu: %3zu (%g)  %s\n", key + 1, bytes.size(), figures.key_bounds[key], Escaped(bytes).c_str());
    }
    if (figures.move_outputs.empty()) continue;
    std::printf("\nWhat %s wrote for each move to another field (bytes):\n\n", name.c_str());
    for (size_t move = 0; move < figures.move_outputs.size(); ++move) {
      const std::string& bytes = figures.move_outputs[move];
      // Moves have no lower bound beside them, unlike the digits above.
      std::printf("    %2zu: %3zu  %s\n", move + 1, bytes.size(), Escaped(bytes).c_str());
    }
  }
}

}  // namespace fmtinput::bench
