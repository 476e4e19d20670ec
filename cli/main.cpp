// formatted-input: masked prompts and forms for shell scripts. The interface
// is drawn on and read from the controlling terminal; only the result goes
// to standard output.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "output.h"
#include "terminal_run.h"
#include "texts.h"

namespace {

using namespace fmtinput;
using namespace fmtinput::cli;

constexpr const char* kProgram = "formatted-input";

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The message may quote a field's name or the terminal's: made visible, as
// every message is.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, VisibleText(message).c_str());
  return exit_status::kUsage;
}

// The longest line of standard input taken as a default: far more than a
// field can hold, but a bound, so that input without newlines (</dev/zero)
// ends in a message instead of filling the memory.
constexpr size_t kMaxDefaultLine = 65536;

// Up to `count` lines of fd, without their newlines; a final line without
// one counts, and fewer come back at the end of the input (or at once when
// there is no input, descriptor 0 closed). Read a byte at a time, as
// read(1) reads a pipe, so that nothing past the last line taken is
// consumed: the rest of the input stays for the script. Returns false, with
// a message, on a line longer than kMaxDefaultLine or input that cannot be
// read.
bool ReadLines(int fd, size_t count, std::vector<std::string>& lines, std::string& error) {
  std::string line;
  bool pending = false;  // bytes of a line not yet ended
  while (lines.size() < count) {
    char byte = 0;
    const ssize_t got = read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || (got < 0 && errno == EBADF)) break;  // the end, or no input at all
    if (got < 0) {
      // Input that cannot be read (a directory, a device that fails) is no
      // empty input: a field would open, and submit, without its default.
      error = std::string(Tr("standard input: ")) + std::strerror(errno);
      return false;
    }
    if (byte == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
      continue;
    }
    if (line.size() == kMaxDefaultLine) {
      error = Fill(
          Tr("standard input, line {line}: longer than {most} bytes"),
          {{"line", std::to_string(lines.size() + 1)}, {"most", std::to_string(kMaxDefaultLine)}});
      return false;
    }
    line += byte;
    pending = true;
  }
  if (pending) lines.push_back(std::move(line));
  return true;
}

// When standard input is not a terminal, the defaults that the command line
// does not give come from its lines. Returns false, with a message, when
// one cannot be taken.
bool TakeDefaultsFromInput(Request& request, std::string& error) {
  const size_t wanted = DefaultLinesWanted(request);
  if (wanted == 0 || isatty(STDIN_FILENO)) return true;
  std::vector<std::string> lines;
  if (!ReadLines(STDIN_FILENO, wanted, lines, error)) return false;
  error = TakeDefaultLines(request, lines);
  return error.empty();
}

// The descriptor the result goes to must be open for writing; checked
// before anything is drawn, so that a user never fills in a form whose
// result is lost. Returns false, with a message, when it is not.
bool CanWriteTo(int fd, std::string& error) {
  const int flags = fcntl(fd, F_GETFL);
  // Descriptor 1 is where the result goes unless --output-fd says another:
  // named as what the user gave, or left as it was.
  const std::string which = fd == STDOUT_FILENO ? std::string(Tr("standard output (descriptor 1)"))
                                                : Fill(Tr("--output-fd {fd}: descriptor {fd}"),
                                                       {{"fd", std::to_string(fd)}});
  if (flags < 0) {
    error = Fill(Tr("{descriptor} is not open ({reason})"),
                 {{"descriptor", which}, {"reason", std::strerror(errno)}});
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    error = Fill(Tr("{descriptor} is open for reading only"), {{"descriptor", which}});
    return false;
  }
  return true;
}

// The exit status of an outcome, its result written first.
int Report(const Request& request, const Outcome& outcome) {
  if (!WriteAll(request.output_fd, FormatOutcome(request, outcome))) {
    return Fail(std::string(Tr("cannot write the result: ")) + std::strerror(errno));
  }
  switch (outcome.end) {
    case Outcome::End::kSubmitted: return exit_status::kSubmitted;
    case Outcome::End::kTimedOut: return exit_status::kTimedOut;
    case Outcome::End::kCancelled: break;
  }
  return exit_status::kCancelled;
}

// Runs the request on the controlling terminal, which is handed back before
// anything is printed. Standard input is read only once the terminal is
// there to ask on, so that a run that cannot ask takes none of it.
int Run(Request& request) {
  std::string fd_error;
  if (!CanWriteTo(request.output_fd, fd_error)) return Fail(fd_error);
  const TerminalRun run = RunOnTerminal(request, [](Request& asked) {
    std::string input_error;
    TakeDefaultsFromInput(asked, input_error);
    return input_error;
  });
  if (!run.outcome) return Fail(run.error);
  return Report(request, *run.outcome);
}

}  // namespace

int main(int argc, char** argv) {
  // The user's language for the letters a yes/no position takes (and the
  // texts); the rest of the locale (numbers, character classes) stays "C",
  // so that what the command reads and prints does not change with it.
  UseTheUsersLanguage();
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (!parsed.request) {
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    return parsed.status;
  }
  Request request = *parsed.request;
  return Run(request);
}
