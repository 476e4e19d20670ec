#include "bench/proc_stats.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fmtinput::bench {

namespace {

std::string ProcPath(pid_t pid, const char* file) { return "/proc/" + std::to_string(pid) + "/" + file; }

}  // namespace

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

std::optional<Memory> ReadMemory(pid_t pid) {
  const std::optional<double> pss = ProcField(pid, "smaps_rollup", "Pss");
  const std::optional<double> anon = ProcField(pid, "smaps_rollup", "Anonymous");
  if (!pss || !anon) return std::nullopt;
  return Memory{*pss, *anon};
}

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
}  // namespace fmtinput::bench
