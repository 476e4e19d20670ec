// Terminal faults on the demonstration, end to end: the terminal closed,
// SIGTERM, SIGHUP and Ctrl+C, each in a field and in the pause; Ctrl+Z or
// SIGTSTP and then SIGCONT; a resize to 40x10 and back in a field. Where the
// terminal still exists it must be handed back as it was found (modes,
// colours, cursor); the program must never spin, ending promptly or using
// next to no CPU while it waits; and after SIGCONT or the resize the screen
// must be redrawn exactly as it was.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "testing/demo_screen.h"
#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const char* const kDemo = FI_DEMO_PATH;

// Idle is next to nothing; a spinning wait takes a whole core (100). The
// bound is loose so that a busy machine does not matter.
constexpr long kIdlePercent = 20;

enum class Phase { kField, kPause };

const char* PhaseName(Phase phase) {
  return phase == Phase::kField ? "in a field" : "in the pause";
}

// The demo on an 80x25 pty, brought to case 1's open field or to the pause
// after Enter in it.
class DemoRun {
 public:
  DemoRun() : before(term.SlaveTermios()) { term.Spawn({kDemo}); }

  void Reach(Phase phase) {
    ASSERT_TRUE(term.WaitFor([&] { return DemoCaseOpen(term, 1); })) << term.ScreenText();
    if (phase == Phase::kPause) {
      term.Send("\r");
      ASSERT_TRUE(term.WaitForText(25, "Look for 5 seconds")) << term.ScreenText();
    }
    ASSERT_TRUE(term.WaitForQuiet(100));
  }

  void ExpectIdle(const char* when) {
    EXPECT_LE(CpuPercentOverASecond(term), kIdlePercent) << "CPU used " << when;
  }

  PtyTerminal term;
  termios before;  // the pty's modes before the demo started
};

// A figure of /proc/<pid>/status in KiB (VmRSS, VmHWM), or -1.
long ResidentKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The row the cursor is handed back on: below the last row with text; in the
// pause that is row 25, so the terminal scrolls one line and it stays on 25.
int HandBackRow(Phase phase) { return phase == Phase::kField ? 12 : 25; }

TEST(TerminalFaultsOnTheDemo, EndingFaults) {
  struct Case {
    const char* what;
    void (*fault)(PtyTerminal&);
    int status;
    bool terminal_stays;
  };
  static const Case kCases[] = {
      {"terminal closed", [](PtyTerminal& t) { t.CloseMaster(); }, -SIGHUP, false},
      {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, -SIGTERM, true},
      {"SIGHUP, the terminal staying", [](PtyTerminal& t) { t.Signal(SIGHUP); }, -SIGHUP, true},
      {"Ctrl+C", [](PtyTerminal& t) { t.Send("\x03"); }, -SIGINT, true},
  };
  for (const Phase phase : {Phase::kField, Phase::kPause}) {
    for (const Case& test : kCases) {
      SCOPED_TRACE(std::string(test.what) + " " + PhaseName(phase));
      DemoRun run;
      run.Reach(phase);
      run.ExpectIdle("while waiting");
      test.fault(run.term);
      // Promptly: a program that spins or waits on a dead terminal would
      // run into this generous limit.
      EXPECT_EQ(run.term.WaitExit(10000), test.status) << run.term.ScreenText();
      if (test.terminal_stays) ExpectHandedBack(run.term, run.before, HandBackRow(phase));
    }
  }
}

TEST(TerminalFaultsOnTheDemo, StopAndResizeRedrawExactlyAndTheDemoGoesOn) {
  enum class Fault { kCtrlZ, kSigtstp, kResize };
  struct Case {
    const char* what;
    Phase phase;
    Fault fault;
  };
  static constexpr Case kCases[] = {
      {"Ctrl+Z, then SIGCONT, in a field", Phase::kField, Fault::kCtrlZ},
      {"SIGTSTP, then SIGCONT, in a field", Phase::kField, Fault::kSigtstp},
      {"Ctrl+Z, then SIGCONT, in the pause", Phase::kPause, Fault::kCtrlZ},
      {"resize to 40x10 and back in a field", Phase::kField, Fault::kResize},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    DemoRun run;
    PtyTerminal& term = run.term;
    run.Reach(test.phase);
    const std::string shown = Snapshot(term);
    // In the pause the checks below must fit in its five seconds, so the
    // idle check is left to the field.
    if (test.phase == Phase::kField) run.ExpectIdle("in the field");

    if (test.fault == Fault::kResize) {
      term.Resize(10, 40);
      ASSERT_TRUE(term.WaitFor([&] {
        return term.ScreenText().find("80 columns") != std::string::npos;
      })) << term.ScreenText();
      run.ExpectIdle("while the terminal is too small");
      term.Resize(25, 80);
    } else {
      if (test.fault == Fault::kCtrlZ) {
        term.Send("\x1a");
      } else {
        term.Signal(SIGTSTP);
      }
      ASSERT_TRUE(term.WaitStopped());
      ASSERT_TRUE(term.WaitForQuiet());
      // Stopped, the terminal is the shell's again.
      const termios stopped = term.SlaveTermios();
      EXPECT_EQ(stopped.c_lflag, run.before.c_lflag);
      EXPECT_EQ(stopped.c_iflag, run.before.c_iflag);
      EXPECT_TRUE(term.CursorVisible());
      EXPECT_EQ(term.CursorShape(), 1);
      term.Display("\r\n[1]+  Stopped\r\n$ fg");
      EXPECT_EQ(term.Cell(term.CursorRow(), 1).bg_index, PtyTerminal::kDefaultColour)
          << "colours reset";
      term.Signal(SIGCONT);
    }
    ASSERT_TRUE(term.WaitFor([&] { return Snapshot(term) == shown; })) << term.ScreenText();
    EXPECT_EQ(term.SlaveTermios().c_lflag & (ICANON | ECHO), 0u) << "raw mode again";

    if (test.phase == Phase::kField) {
      run.ExpectIdle("after the fault");
      // The field still edits: '9' over the first digit.
      term.Send("9");
      ASSERT_TRUE(term.WaitFor([&] { return Row(term, 11, 20) == "(923)-(45)-(6789) SS number"; }))
          << term.ScreenText();
    } else {
      // The pause runs out and the next case opens.
      ASSERT_TRUE(term.WaitFor([&] { return DemoCaseOpen(term, 2); }, 10000)) << term.ScreenText();
    }
    term.Send("\t");
    EXPECT_EQ(term.WaitExit(), 0);
    ExpectHandedBack(term, run.before, 18);  // below the report's last row, 17
  }
}

// True when a child of `parent` whose command name is `name` (as the
// kernel keeps it, at most 15 characters) is alive: neither gone nor a
// zombie.
bool ChildAlive(pid_t parent, std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold spaces, so read after its ')'.
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == name && state != 'Z') {
      return true;
    }
  }
  return false;
}

size_t Occurrences(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Job control under a real interactive bash on the pty: a stopped job, a
// job in the background and one run by timeout from a script must all end
// when killed, as sleep or less do. The shell reports every change of a
// job at once (set -b); a job that cannot be ended never reports its end.
// On a loaded machine bash 5.2 now and then misses the end of a job killed
// while stopped (the demo is a zombie, never reaped, and bash reports the
// stop again): a step that kills therefore also counts as done once the
// demo is no longer alive, which is what this test is about.
TEST(TerminalFaultsOnTheDemo, JobsInTheBackgroundOrStoppedCanBeKilled) {
  struct Step {
    std::string typed;
    const char* shown;   // what then appears on the screen
    bool kills = false;  // the step ends the demo
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const std::string demo = kDemo;
  const Step start{demo, "Enter Data: (123)"};
  const Step ctrl_z{"\x1a", "Stopped"};
  const Case cases[] = {
      {"kill of a stopped job", {start, ctrl_z, {"kill %1\r", "Terminated", true}}},
      {"kill -HUP of a stopped job", {start, ctrl_z, {"kill -HUP %1\r", "Hangup", true}}},
      // In the background the demo stops for the terminal (SIGTTOU).
      {"kill after bg", {start, ctrl_z, {"bg\r", "Stopped"}, {"kill %1\r", "Terminated", true}}},
      {"kill of a job started with &",
       {{demo + " &", "Stopped"}, {"kill %1\r", "Terminated", true}}},
      // The script's shell has no job control and forks timeout, which puts
      // itself and the demo in a process group of their own: not the
      // terminal's foreground.
      {"timeout from a script", {{"bash -c 'timeout 1 " + demo + "; echo ended $?'", "ended 124"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    PtyTerminal term;
    term.Spawn({"bash", "--norc", "--noprofile", "-i"},
               {"PS1=$ ", "HISTFILE=/dev/null", "PROMPT_COMMAND"});
    term.Send("set -b\r");
    ASSERT_TRUE(term.WaitForQuiet(200));
    // A step that fails ends its case, not the whole table.
    [&] {
      for (Step step : test.steps) {
        SCOPED_TRACE(step.typed);
        if (step.typed.back() != '\r' && step.typed != "\x1a") step.typed += "\r";
        const size_t shown_before = Occurrences(term.ScreenText(), step.shown);
        term.Send(step.typed);
        ASSERT_TRUE(term.WaitFor(
            [&] {
              return Occurrences(term.ScreenText(), step.shown) > shown_before ||
                     (step.kills && !ChildAlive(term.pid(), "formatted-input"));
            },
            10000))
            << term.ScreenText();
        ASSERT_TRUE(term.WaitForQuiet(200));
      }
    }();
    term.Send("exit\r");
    term.WaitExit();
  }
}

// At 80x24, the common default size, the notice shows: keys typed then must
// not edit the field unseen, nor Tab end the program with nothing of its
// report to be seen.
TEST(TerminalFaultsOnTheDemo, KeysTypedWhileTheNoticeShowsDoNothing) {
  PtyTerminal term(24, 80);
  term.Spawn({kDemo});
  ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText().find("80 by 24") != std::string::npos; }))
      << term.ScreenText();
  term.Send("9\x1b[C7\t");
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_FALSE(term.Exited()) << "Tab ended the program unseen";
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitFor([&] { return DemoCaseOpen(term, 1); })) << term.ScreenText();
  EXPECT_EQ(Row(term, 11, 20), "(123)-(45)-(6789) SS number") << "the field as it was";
  term.Send("\t");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(Row(term, 17, 8), "ExitCode :  6");
}

// Keys written as fast as the terminal takes them (a runaway program, a large
// file catted into the terminal): memory stays flat, frames keep coming during
// the flood, and the program is idle soon after it. The bounds are loose;
// bench/ measures the figures.
TEST(TerminalFaultsOnTheDemo, InputFloodKeepsMemoryFlatAndTheScreenLive) {
  DemoRun run;
  PtyTerminal& term = run.term;
  run.Reach(Phase::kField);
  [[maybe_unused]] const long resident_before = ResidentKiB(term.pid(), "VmRSS");
  std::string chunk;
  while (chunk.size() < 8192) chunk += "1234567890";
  int windows = 0;
  int windows_with_frames = 0;
  const auto flood_end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < flood_end) {
    const size_t received = term.BytesReceived();
    const auto window_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < window_end) {
      if (term.TrySend(chunk) == 0) term.Pump(1);  // full: let the program read
      term.Pump(0);
    }
    ++windows;
    if (term.BytesReceived() > received) ++windows_with_frames;
  }
  [[maybe_unused]] const long peak = ResidentKiB(term.pid(), "VmHWM");
  EXPECT_GE(windows_with_frames, windows / 2) << "frames drawn during the flood";
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer holds freed memory back
  EXPECT_LT(peak - resident_before, 4 * 1024) << "KiB grown during the flood";
#endif
  EXPECT_TRUE(term.WaitForQuiet(300, 5000)) << "still drawing after the flood";
  EXPECT_EQ(FieldFault(term, DemoCaseFormat(1), kDemoFieldRow, kDemoFieldColumn), "");
  term.Send("\t");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Mouse reporting in the old X10 form, left on by another program: a click
// is ESC [ M and three raw bytes, none of which may reach the field.
TEST(TerminalFaultsOnTheDemo, LeftoverMouseReportingTypesNothing) {
  DemoRun run;
  PtyTerminal& term = run.term;
  run.Reach(Phase::kField);
  const std::string field = Row(term, 11, 20);
  term.Send("\x1b[M#(4");  // a click at column 8, row 20
  term.Send("\x1b[M !!");  // and its release
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(Row(term, 11, 20), field);
  term.Send("9");  // the field still takes typing, at its first position
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 11, 20) == "(923)-(45)-(6789) SS number"; }))
      << term.ScreenText();
  term.Send("\t");
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(TerminalFaultsOnTheDemo, DumbTerminalIsRefusedWithAMessage) {
  PtyTerminal term;
  term.Spawn({kDemo}, {"TERM=dumb"});
  EXPECT_EQ(term.WaitExit(), 1);
  EXPECT_EQ(Row(term, 1), "formatted-input-demo: TERM=dumb: the terminal cannot move the cursor");
  EXPECT_EQ(term.RawOutputSince(0).find('\x1b'), std::string::npos) << "no control sequence";
}

}  // namespace
}  // namespace fmtinput
