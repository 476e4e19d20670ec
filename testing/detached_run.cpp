#include "detached_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace fmtinput {

namespace {

// Everything the fd gives until end of file; closes it.
std::string Drain(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

[[noreturn]] void RunChild(const std::function<int()>& body, const DetachedRun& how, int out,
                           int err) {
  const int input = open(how.input.c_str(), O_RDWR | O_NOCTTY);
  if (input < 0) _exit(126);
  dup2(input, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  if (how.new_session) setsid();
  int status = 120;
  try {
    status = body();
  } catch (...) {
  }
  _exit(status);
}

}  // namespace

DetachedOutcome RunDetached(const std::function<int()>& body, const DetachedRun& how) {
  int out[2];
  int err[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("pipe failed");
  }
  // What the test has buffered must not come out a second time from the child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) RunChild(body, how, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  // Output first, then error: the pipes' buffers are large enough for what
  // such a program writes before it ends.
  DetachedOutcome outcome;
  outcome.out = Drain(out[0]);
  outcome.err = Drain(err[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return outcome;
}

}  // namespace fmtinput
