// Ctrl+Z and fg of the demonstration run inside a wrapper (a script, a
// subshell, a command substitution, a pipeline) under a stand-in interactive
// shell with job control. The wrapper stops at once on the terminal's
// SIGTSTP, and the shell takes the terminal back the moment it sees that,
// while the demo may still be handing the terminal back in its stop handler.
// Whatever the order, the demo must stop once, and after fg take the
// terminal again, redraw its screen and take keys: never stay stopped with
// nobody left to continue it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/demo_screen.h"
#include "testing/pty_terminal.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

const char* const kDemo = FI_DEMO_PATH;

// What the stand-in shell and the test tell each other, over two pipes.
// To the shell: 'R' run job number `value`, 'F' fg. From it: 'r' the job
// runs in the foreground in group `value`, 's' the job stopped (by signal
// `value`) and the terminal is the shell's again, 'x' the job ended with
// status `value` (minus the signal that ended it).
struct Message {
  char kind;
  int value;
};

void SendMessage(int fd, Message message) {
  while (write(fd, &message, sizeof message) < 0 && errno == EINTR) {
  }
}

bool ReadMessage(int fd, Message& message) {
  for (;;) {
    const ssize_t got = read(fd, &message, sizeof message);
    if (got < 0 && errno == EINTR) continue;
    return got == static_cast<ssize_t>(sizeof message);
  }
}

// In the job's child: a process group of its own, in the terminal's
// foreground (the child takes it too, as shells do, so that the job never
// runs before the shell has given it the terminal), the stop signals back to
// their defaults (the shell ignores them), then the command.
[[noreturn]] void ExecJob(const std::vector<std::string>& argv) {
  setpgid(0, 0);
  tcsetpgrp(STDIN_FILENO, getpid());
  for (int sig : {SIGTSTP, SIGTTOU, SIGTTIN}) signal(sig, SIG_DFL);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Waits for the job as a shell with job control does: when the job stops,
// the shell takes the terminal and its modes back at once, and on 'F' gives
// them to the job again and continues its whole group. Returns the job's
// status once it ends.
int WaitForJob(pid_t job, int commands, int reports, const termios& modes) {
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return -1000;
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    if (!WIFSTOPPED(status)) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    SendMessage(reports, {'s', WSTOPSIG(status)});
    Message command{};
    if (!ReadMessage(commands, command)) return -1001;
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

// The stand-in interactive shell, the pty's foreground program: it ignores
// the stop signals, as interactive shells do, and runs each job it is told
// to in a foreground process group of its own.
int StandInShell(int commands, int reports, const std::vector<std::vector<std::string>>& jobs) {
  for (int sig : {SIGTSTP, SIGTTOU, SIGTTIN}) signal(sig, SIG_IGN);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return 2;
  for (Message command{}; ReadMessage(commands, command);) {
    const pid_t job = fork();
    if (job < 0) return 3;
    if (job == 0) ExecJob(jobs[static_cast<size_t>(command.value)]);
    setpgid(job, job);  // both sides set it, whichever runs first
    tcsetpgrp(STDIN_FILENO, job);
    SendMessage(reports, {'r', job});
    SendMessage(reports, {'x', WaitForJob(job, commands, reports, modes)});
  }
  return 0;
}

// A process as /proc/<pid>/stat shows it.
struct ProcessInfo {
  pid_t pid = 0;
  std::string name;  // as the kernel keeps it, cut to 15 bytes
  char state = '?';  // T: stopped
  pid_t group = 0;
};

// The process `pid`; state '?' when it is gone.
ProcessInfo ReadProcess(pid_t pid) {
  ProcessInfo info;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return info;
  // After the name: the state, the parent and the process group.
  std::istringstream fields(line.substr(close + 1));
  char state = '?';
  pid_t parent = 0;
  pid_t group = 0;
  if (!(fields >> state >> parent >> group)) return info;
  info.pid = pid;
  info.name = line.substr(open + 1, close - open - 1);
  info.state = state;
  info.group = group;
  return info;
}

// Every process of process group `group`.
std::vector<ProcessInfo> GroupMembers(pid_t group) {
  std::vector<ProcessInfo> members;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return members;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) continue;  // not a process
    const ProcessInfo info = ReadProcess(static_cast<pid_t>(pid));
    if (info.group == group) members.push_back(info);
  }
  closedir(proc);
  return members;
}

// The member of `group` running `program`; 0 when there is none.
pid_t GroupMember(pid_t group, const std::string& program) {
  const std::string name = program.substr(program.rfind('/') + 1).substr(0, 15);
  for (const ProcessInfo& member : GroupMembers(group)) {
    if (member.name == name) return member.pid;
  }
  return 0;
}

// The group's processes and their states, one a line, for failure messages.
std::string GroupStates(pid_t group) {
  std::string states;
  for (const ProcessInfo& member : GroupMembers(group)) {
    states += std::to_string(member.pid) + " " + member.name + " " + member.state + "\n";
  }
  return states;
}

// The stand-in shell on an 80x25 pty, and the test's end of its pipes.
class ShellOnPty {
 public:
  explicit ShellOnPty(const std::vector<std::vector<std::string>>& jobs) {
    if (pipe2(commands_, O_CLOEXEC) != 0 || pipe2(reports_, O_CLOEXEC) != 0) std::abort();
    const int commands = commands_[0];
    const int reports = reports_[1];
    term.SpawnFunction([commands, reports, jobs] { return StandInShell(commands, reports, jobs); },
                       {std::string("FI_DEMO=") + kDemo});
  }
  ~ShellOnPty() {
    for (int fd : {commands_[0], commands_[1], reports_[0], reports_[1]}) close(fd);
  }
  ShellOnPty(const ShellOnPty&) = delete;
  ShellOnPty& operator=(const ShellOnPty&) = delete;

  // Runs job `number` in the foreground; its process group, or 0.
  pid_t Run(size_t number) {
    SendMessage(commands_[1], {'R', static_cast<int>(number)});
    Message started{};
    group_ = Await('r', started) ? started.value : 0;
    return group_;
  }
  // fg: the terminal to the job again, and SIGCONT to its group.
  void Continue() {
    stopped_ = false;
    SendMessage(commands_[1], {'F', 0});
  }
  // Pumps the terminal until the shell reports `kind`; false on any other
  // report, or after 10 seconds.
  bool Await(char kind, Message& message) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd report{reports_[0], POLLIN, 0};
      if (poll(&report, 1, 10) > 0) {
        if (!ReadMessage(reports_[0], message)) return false;
        if (message.kind == 's') stopped_ = true;
        if (message.kind == 'x') group_ = 0;
        return message.kind == kind;
      }
      term.Pump(0);
    }
    return false;
  }
  // Kills what is left of the last job, for the next run.
  void KillJob() {
    if (group_ <= 0) return;
    kill(-group_, SIGKILL);
    if (stopped_) Continue();  // the shell waits for fg before it looks again
    Message ended{};
    Await('x', ended);
  }

  PtyTerminal term;

 private:
  int commands_[2] = {-1, -1};
  int reports_[2] = {-1, -1};
  pid_t group_ = 0;       // the job's group while it runs
  bool stopped_ = false;  // the shell waits for fg
};

constexpr const char* kFrozen = "stopped for good after fg";

bool DemoRedrawn(const PtyTerminal& term) {
  return DemoCaseOpen(term, 1) &&
         Row(term, kDemoFieldRow, kDemoFieldColumn) == "(123)-(45)-(6789) SS number";
}

// One run of job `number`: started, Ctrl+Z, fg once the demo has stopped
// and the shell has written on the screen, a key typed, Tab to end. Returns
// what went wrong (kFrozen for a demo that stays stopped), or "".
std::string StopAndContinue(ShellOnPty& shell, size_t number) {
  PtyTerminal& term = shell.term;
  term.Display("\x1b[H\x1b[2J");  // each run starts on a blank screen
  const pid_t group = shell.Run(number);
  if (group <= 0) return "the job did not start";
  if (!term.WaitFor([&] { return DemoRedrawn(term); })) {
    return "not drawn:\n" + GroupStates(group) + term.ScreenText();
  }
  // The group's leader is the wrapper; the demo must be another process.
  const pid_t demo = GroupMember(group, kDemo);
  if (demo <= 0 || demo == group) return "the demo does not run under a wrapper";

  term.Send("\x1a");  // Ctrl+Z: SIGTSTP to the whole foreground group
  Message report{};
  if (!shell.Await('s', report)) return "the wrapper did not stop";
  if (!term.WaitFor([&] { return ReadProcess(demo).state == 'T'; })) {
    return "the demo did not stop:\n" + GroupStates(group);
  }
  // What the shell writes meanwhile; after fg the demo must draw it all.
  term.Display("\r\n[1]+  Stopped\r\n$ fg\x1b[H\x1b[2J$ fg");
  shell.Continue();
  if (!term.WaitFor([&] { return DemoRedrawn(term); })) {
    if (ReadProcess(demo).state == 'T') return kFrozen;
    return "not redrawn after fg:\n" + GroupStates(group) + term.ScreenText();
  }
  // Raw mode again, so that what the key does is the demo's, not an echo.
  if ((term.SlaveTermios().c_lflag & (ICANON | ECHO)) != 0) return "not in raw mode after fg";
  term.Send("9");  // over the first digit
  if (!term.WaitFor(
          [&] { return Row(term, kDemoFieldRow, kDemoFieldColumn).rfind("(923)", 0) == 0; })) {
    return "the key typed after fg did not land:\n" + term.ScreenText();
  }
  term.Send("\t");
  if (!shell.Await('x', report)) {
    return "the job did not end after Tab:\n" + GroupStates(group) + term.ScreenText();
  }
  if (report.value != 0) return "the job ended with status " + std::to_string(report.value);
  return "";
}

// The wrappers, each as the job a shell would run. A command after the demo
// keeps bash from running the demo in its own place (exec). Where the stop
// handler takes the foreground for granted, about one run in three stays
// stopped for good.
TEST(StopUnderAWrapper, FgAlwaysBringsTheDemoBack) {
  // Named for this process: another run of the test must not rewrite it
  // while bash reads it.
  const std::string script =
      ::testing::TempDir() + "job_control_ask." + std::to_string(getpid()) + ".sh";
  std::ofstream(script) << "\"$FI_DEMO\"\nstatus=$?\nexit $status\n";
  struct Wrapper {
    const char* what;
    std::vector<std::string> job;
    int runs;
  };
  const std::vector<Wrapper> wrappers = {
      {"a script", {"bash", script}, 100},
      {"a subshell", {"bash", "-c", "( \"$FI_DEMO\"; status=$?; exit $status ); exit $?"}, 20},
      {"a command substitution", {"bash", "-c", "answer=$(\"$FI_DEMO\" >/dev/tty); exit $?"}, 20},
      {"a pipeline", {"bash", "-c", "\"$FI_DEMO\" >/dev/tty | cat; exit ${PIPESTATUS[0]}"}, 20},
  };
  std::vector<std::vector<std::string>> jobs;
  jobs.reserve(wrappers.size());
  for (const Wrapper& wrapper : wrappers) jobs.push_back(wrapper.job);
  ShellOnPty shell(jobs);
  for (size_t number = 0; number < wrappers.size(); ++number) {
    const Wrapper& wrapper = wrappers[number];
    SCOPED_TRACE(wrapper.what);
    int frozen = 0;
    std::string other;  // the first fault of another kind
    for (int run = 0; run < wrapper.runs; ++run) {
      const std::string fault = StopAndContinue(shell, number);
      if (fault.empty()) continue;
      if (fault == kFrozen) {
        ++frozen;
      } else if (other.empty()) {
        other = "run " + std::to_string(run) + ": " + fault;
      }
      shell.KillJob();
    }
    EXPECT_EQ(frozen, 0) << "runs of " << wrapper.runs << " left stopped for good";
    EXPECT_EQ(other, "");
  }
  std::remove(script.c_str());
}

}  // namespace
}  // namespace fmtinput
