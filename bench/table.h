// The benchmark's report: the Markdown table with the notes on how it was
// measured, and what each typed digit made every program write.
#pragma once

#include "bench/common.h"
#include "bench/harness.h"
#include "bench/programs.h"

namespace fmtinput::bench {

// The table of every figure, then the notes, the moves one by one, the keys
// into the widest format by kind and the problems met, on stdout.
void PrintTable(const SubjectSet& set, FigureBook& book, const Workload& work);

// What each typed digit and each move made every program write.
void PrintKeyOutputs(FigureBook& book);

}  // namespace fmtinput::bench
