// The rows of the benchmark's table, read from the figures: each row's
// values, its limit, its target and whether the target is met.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/harness.h"
#include "bench/programs.h"

namespace fmtinput::bench {

// One row of the table: a figure for each program (ours may stand for
// another of our programs, named in the label), the limit no program can
// beat, and the verdict. bash (`read -e -i`) has figures at start-up only,
// the stub (our system calls and nothing else) where `cat` has them.
struct TableRow {
  std::string label;
  std::optional<double> ours, whiptail, dialog, limit;
  int decimals = 1;
  std::string ratio;  // as the row's target reads it
  std::string target;
  std::string met;
  std::optional<double> bash = std::nullopt, stub = std::nullopt;
};

// The value with `decimals` places, as the table shows it; empty for none.
std::string FormatValue(const std::optional<double>& value, int decimals);

// Pages touched per key, of one kind of mapping (MappingKinds) or of all
// (kind empty): those referenced after the key less those referenced over
// as long a span with no key; with_key false: the latter alone. Nothing
// when none were counted.
// The figures of one kind among (kind, figure) pairs, in order.
std::vector<double> OfKind(const std::vector<std::pair<std::string, double>>& figures, const std::string& kind);

std::optional<double> TouchedPages(const Figures& figures, const std::string& kind = "", bool with_key = true);

// Every row of the table, in order.
std::vector<TableRow> Rows(const SubjectSet& set, FigureBook& book, const Workload& work);

}  // namespace fmtinput::bench
