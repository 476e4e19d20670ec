// Running a program away from any terminal: in a forked child whose standard
// input is a file of the test's choosing (/dev/null unless said otherwise)
// and whose standard output and error go to pipes, collected in full. For
// tests of what a program does when it has no terminal to take.
#pragma once

#include <functional>
#include <string>

namespace fmtinput {

struct DetachedRun {
  // What the child reads as standard input, opened read-write without
  // becoming a controlling terminal (a pty's slave, say).
  std::string input = "/dev/null";
  // Leads a session of its own: no controlling terminal at all.
  bool new_session = true;
};

struct DetachedOutcome {
  // The exit status, or minus the number of the signal that ended it.
  int status = 0;
  std::string out;  // all it wrote to standard output
  std::string err;  // all it wrote to standard error
};

// Runs body in the child (exit status: its result; 120 when it throws; exec
// from it to run a program) and waits for the child's end. Throws
// std::runtime_error when the child cannot be started.
DetachedOutcome RunDetached(const std::function<int()>& body, const DetachedRun& how = {});

}  // namespace fmtinput
