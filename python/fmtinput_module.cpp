// fmtinput for Python: the command's prompts and forms as functions. The
// arguments are a form described as data, read by the same code as a form
// file (cli/form_file.h) into the command's Request, and run on the
// controlling terminal as the command runs it (cli/terminal_run.h).
//
// The run happens in a child process, so that the terminal's modes and
// signals are the console's own there whatever Python set up: Ctrl+C ends
// the child by SIGINT after it has handed the terminal back, and comes to
// Python as the KeyboardInterrupt it raises for the same key; a Python
// process that is killed takes the child with it (PR_SET_PDEATHSIG), which
// hands the terminal back on the way.
#include <fcntl.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/form_file.h"
#include "cli/terminal_run.h"

namespace py = pybind11;
using nlohmann::json;

namespace fmtinput::python {
namespace {

// Python's value as JSON: dict (str keys), list or tuple, str, bool, int,
// float, None. Anything else is a ValueError naming where it is.
json ToJson(const py::handle& value, const std::string& path) {
  if (value.is_none()) return nullptr;
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
  if (py::isinstance<py::int_>(value)) return value.cast<long long>();
  if (py::isinstance<py::float_>(value)) return value.cast<double>();
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::dict>(value)) {
    json object = json::object();
    for (const auto& [key, item] : value.cast<py::dict>()) {
      if (!py::isinstance<py::str>(key)) {
        throw py::value_error(path + ": a key is not a str: " + py::repr(key).cast<std::string>());
      }
      const std::string name = key.cast<std::string>();
      std::string at = path;
      if (!at.empty()) at += '.';
      at += name;
      object[name] = ToJson(item, at);
    }
    return object;
  }
  if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    json array = json::array();
    size_t i = 0;
    for (const auto& item : value) {
      array.push_back(ToJson(item, path + "[" + std::to_string(i++) + "]"));
    }
    return array;
  }
  throw py::value_error(
      (path.empty() ? std::string("the argument") : path) +
      ": not a str, bool, number, list or dict: " + py::repr(value).cast<std::string>());
}

// Keyword arguments as the description's keys; None leaves a key out, as
// not giving it does.
void AddKeywords(json& description, const py::kwargs& keywords) {
  for (const auto& [key, value] : keywords) {
    if (value.is_none()) continue;
    const std::string name = key.cast<std::string>();
    // The values come back as the call's result, never printed anywhere.
    if (name == "output" || name == "output_fd") {
      throw py::value_error(name + ": not an option here (the values are returned)");
    }
    description[name] = ToJson(value, name);
  }
}

cli::Request RequestOf(const json& description, cli::FormShape shape) {
  const cli::ParseResult parsed = cli::ParseFormDescription(description, shape, {"fmtinput"});
  if (!parsed.request) throw py::value_error(parsed.err);
  return *parsed.request;
}

// The child's answer on the pipe: a byte for how it ended, then texts, each
// as its length (4 bytes) and its bytes.
constexpr char kSubmitted = 'S';
constexpr char kCancelled = 'C';
constexpr char kTimedOut = 'T';
constexpr char kFailed = 'F';

void PutText(std::string& out, const std::string& text) {
  const auto size = static_cast<uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out += text;
}

bool TakeText(const std::string& in, size_t& at, std::string& text) {
  uint32_t size = 0;
  if (in.size() - at < sizeof size) return false;
  std::memcpy(&size, in.data() + at, sizeof size);
  at += sizeof size;
  if (in.size() - at < size) return false;
  text = in.substr(at, size);
  at += size;
  return true;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

// In the child: runs the request and writes the answer. Never returns.
[[noreturn]] void RunInChild(cli::Request request, int answer_fd, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);  // the parent is gone already
  // The signals as a program starts with them, so that the console hands
  // the terminal back on each (Python's handlers are not the console's).
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH}) {
    signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::string out;
  try {
    const cli::TerminalRun run = cli::RunOnTerminal(request);
    if (!run.outcome) {
      out += kFailed;
      PutText(out, run.error);
    } else {
      const cli::Outcome& outcome = *run.outcome;
      out += outcome.end == cli::Outcome::End::kSubmitted   ? kSubmitted
             : outcome.end == cli::Outcome::End::kCancelled ? kCancelled
                                                            : kTimedOut;
      const std::vector<std::string>& values = request.formatted ? outcome.text : outcome.data;
      for (size_t i = 0; i < request.fields.size() && i < values.size(); ++i) {
        const std::string& name = request.fields[i].name;
        bool skipped = false;
        for (const std::string& s : outcome.skipped) skipped = skipped || s == name;
        out += skipped ? '0' : '1';
        PutText(out, name);
        PutText(out, values[i]);
      }
    }
  } catch (const std::exception& error) {
    out = std::string(1, kFailed);
    PutText(out, error.what());
  }
  WriteAll(answer_fd, out);
  _exit(0);
}

struct Exceptions {
  py::object cancelled, timed_out, terminal_error;
};
Exceptions& Errors() {
  static Exceptions errors;
  return errors;
}

// The values by name of a submitted run (None for a field not asked), or
// the exception of another end.
py::dict Run(const cli::Request& request) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw py::error_already_set();
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    PyErr_SetFromErrno(PyExc_OSError);
    throw py::error_already_set();
  }
  if (child == 0) {
    close(pipe_fds[0]);
    RunInChild(request, pipe_fds[1], parent);
  }
  close(pipe_fds[1]);
  // Waits for the child with the interpreter free; a signal for Python
  // (Ctrl+C reaches both processes) is taken once the child is done.
  std::string answer;
  bool interrupted = false;
  int status = 0;
  {
    py::gil_scoped_release free;
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
      if (got > 0) {
        answer.append(buffer, static_cast<size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    close(pipe_fds[0]);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  interrupted = PyErr_CheckSignals() != 0;
  if (interrupted) throw py::error_already_set();
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGINT) {
      PyErr_SetNone(PyExc_KeyboardInterrupt);
      throw py::error_already_set();
    }
    const std::string message = std::string("the prompt ended by ") + strsignal(WTERMSIG(status));
    PyErr_SetString(PyExc_RuntimeError, message.c_str());
    throw py::error_already_set();
  }
  if (answer.empty()) throw std::runtime_error("the prompt ended without an answer");
  size_t at = 1;
  switch (answer[0]) {
    case kFailed: {
      std::string message;
      TakeText(answer, at, message);
      PyErr_SetString(Errors().terminal_error.ptr(), message.c_str());
      throw py::error_already_set();
    }
    case kCancelled:
      PyErr_SetString(Errors().cancelled.ptr(), "cancelled");
      throw py::error_already_set();
    case kTimedOut:
      PyErr_SetString(Errors().timed_out.ptr(), "timed out");
      throw py::error_already_set();
    default: break;
  }
  py::dict values;
  while (at < answer.size()) {
    const bool asked = answer[at++] == '1';
    std::string name, value;
    if (!TakeText(answer, at, name) || !TakeText(answer, at, value)) break;
    values[py::str(name)] = asked ? py::object(py::str(value)) : py::object(py::none());
  }
  return values;
}

py::str Prompt(const std::string& format, const std::string& value, const std::string& prompt,
               const py::kwargs& keywords) {
  json description = json::object();
  description["format"] = format;
  if (!value.empty()) description["value"] = value;
  if (!prompt.empty()) description["prompt"] = prompt;
  for (const char* kind : {"number", "choices", "text"}) {
    if (keywords.contains(kind) && !keywords[kind].is_none()) {
      if (!format.empty()) {
        throw py::value_error(std::string("format and ") + kind +
                              " exclude each other: give format as ''");
      }
      description.erase("format");
    }
  }
  AddKeywords(description, keywords);
  const cli::Request request = RequestOf(description, cli::FormShape::kPrompt);
  const py::dict values = Run(request);
  return values[py::str(request.fields.at(0).name)].cast<py::str>();
}

py::dict Form(const py::list& fields, const py::kwargs& keywords) {
  json description = json::object();
  description["fields"] = ToJson(fields, "fields");
  AddKeywords(description, keywords);
  return Run(RequestOf(description, cli::FormShape::kForm));
}

}  // namespace
}  // namespace fmtinput::python

PYBIND11_MODULE(fmtinput, m) {
  using namespace fmtinput::python;
  m.doc() =
      "Masked prompts and forms on the terminal: fields laid into a format such as\n"
      "(999) 999-9999 that take only what each position allows.\n\n"
      "prompt() asks for one value, form() for several; both draw on the controlling\n"
      "terminal (inline below the cursor by default), never on standard output.\n"
      "Ctrl+X raises Cancelled, a timeout TimedOut, Ctrl+C KeyboardInterrupt; a bad\n"
      "argument raises ValueError naming it. The options are formatted-input's,\n"
      "without the dashes, '-' written '_' (see formatted-input(1)).";
  py::object base = py::reinterpret_borrow<py::object>(PyExc_Exception);
  static py::exception<std::exception> error(m, "Error", base.ptr());
  error.doc() = "The base of the errors fmtinput raises of its own.";
  Errors().cancelled = py::object(py::exception<std::exception>(m, "Cancelled", error.ptr()));
  Errors().cancelled.attr("__doc__") = "The user cancelled with Ctrl+X.";
  Errors().timed_out = py::object(py::exception<std::exception>(m, "TimedOut", error.ptr()));
  Errors().timed_out.attr("__doc__") = "The timeout passed with no key.";
  Errors().terminal_error =
      py::object(py::exception<std::exception>(m, "TerminalError", error.ptr()));
  Errors().terminal_error.attr("__doc__") =
      "There is no terminal to ask on, or it cannot be used (TERM=dumb, too small\n"
      "for the form, the process not in its foreground).";

  m.def("prompt", &Prompt, py::arg("format"), py::arg("value") = "", py::kw_only(),
        py::arg("prompt") = "",
        R"(Asks for one value in a field of `format` and returns its data as a str.

value: the value the field opens with.
prompt: the text drawn before the field.
Keyword arguments: the command's field options and rules (secret=True,
required=True, complete=True, upper=True, lower=True, digits_only=True,
date='DMY', range='1..12', pattern='[a-z]+', message='...', check='sh code',
number='-9,999.99' or choices=[...] or text=20 with format=''), and its
options (timeout=2.5, timeout_submits=True, full_screen=True, header='...',
help=False, formatted=True, secret_char='#', name='...'). None is the same
as not giving one.

Raises Cancelled (Ctrl+X), TimedOut (timeout), KeyboardInterrupt (Ctrl+C),
ValueError (a bad argument, named), TerminalError (no usable terminal).)");
  m.def("form", &Form, py::arg("fields"),
        R"(Asks for the values of a form and returns a dict of them by name.

fields: a list of dicts in the form file's schema (see formatted-input(1),
FORM FILE): name, label, one of format, number, choices and text, value,
the field options and rules, and when ({'field': 'ship', 'equals': 'Y'}).
A field not asked (its when does not hold) has the value None.
Keyword arguments: the form's options (header='...', full_screen=True,
timeout=30, timeout_submits=True, help=False, formatted=True,
secret_char='#').

Raises Cancelled (Ctrl+X), TimedOut (timeout), KeyboardInterrupt (Ctrl+C),
ValueError (a bad field or option, named by its path: fields[1].format),
TerminalError (no usable terminal).)");
}
