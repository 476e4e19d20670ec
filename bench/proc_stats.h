// What /proc says about a process (its CPU time, its waits for a CPU, its
// memory), and the statistics and text the figures are made with.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fmtinput::bench {

// utime + stime of the process in clock ticks, or nothing when it is gone.
std::optional<long long> CpuTicks(pid_t pid);

// Nanoseconds the process has run on a CPU (the first field of
// /proc/PID/schedstat: the scheduler's own accounting), or nothing when it
// is gone or the kernel keeps no such count.
std::optional<double> RunNanoseconds(pid_t pid);

// Nanoseconds the process has waited on a run queue for a CPU (the second
// field of /proc/PID/schedstat); pid 0 stands for this process.
std::optional<double> WaitNanoseconds(pid_t pid);

// The value of the line "name: value ..." of a /proc file, or nothing.
std::optional<double> ProcField(pid_t pid, const char* file, std::string_view name);

struct Memory {
  double pss_kib = 0;
  double anon_kib = 0;
};

// PSS and anonymous memory from /proc/PID/smaps_rollup.
std::optional<Memory> ReadMemory(pid_t pid);

// The nearest-rank quantile q (0 to 1) of values, which must not be empty.
double Quantile(std::vector<double> values, double q);
double Median(const std::vector<double>& values);
// Nothing for no values.
std::optional<double> MedianOf(const std::vector<double>& values);
std::optional<double> MaxOf(const std::vector<double>& values);

// Control bytes as C escapes, for showing what a key made a program write.
std::string Escaped(std::string_view bytes);

// The digit typed as key number `index`: 0 to 9 over and over.
std::string Digit(int index);

}  // namespace fmtinput::bench
