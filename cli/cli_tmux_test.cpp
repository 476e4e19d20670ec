// formatted-input inline in a real emulator: tmux, whose panes move lines
// into and out of their history on a resize in a way of their own (a pane
// made lower cuts the lines below the cursor first, where libvterm and
// xterm scroll the lines above it away). A server of its own, on a socket
// in a folder of the test's, runs one pane 40 columns by 12 rows; the test
// types with send-keys, resizes with resize-window and reads the pane and
// its history with capture-pane. Without tmux the test is skipped, unless
// CI is set, where a missing tmux is a failure.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fmtinput {
namespace {

const char* const kCommand = FI_CLI_PATH;

// The command's standard output, or nullopt when it failed.
std::optional<std::string> Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), got);
  const int status = pclose(pipe);
  if (status != 0) return std::nullopt;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A folder for the server's socket and the files the script writes, gone
// with the object.
struct Folder {
  Folder() {
    char name[] = "/tmp/fi-tmux-XXXXXX";
    if (mkdtemp(name) != nullptr) path = name;
  }
  ~Folder() {
    if (path.empty()) return;
    for (const char* file : {"/out", "/status", "/script", "/socket", "/tmux.conf"})
      unlink((path + file).c_str());
    rmdir(path.c_str());
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string path;
};

// A tmux server of the test's own, with one pane running `script` (by
// /bin/sh) and staying once it has ended.
class Tmux {
 public:
  Tmux(const std::string& folder, int history) : folder_(folder) {
    std::ofstream config(folder_ + "/tmux.conf");
    config << "set -g history-limit " << history << "\n"
           << "set -g status off\n"
           << "set -g remain-on-exit on\n";
  }
  ~Tmux() {
    if (started_) Run("kill-server");
    unlink((folder_ + "/tmux.conf").c_str());
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  bool Start(const std::string& script) {
    started_ = true;
    return Run("new-session -d -x 40 -y 12 -s t \"sh '" + folder_ + "/script'\"", script);
  }

  // `tmux ARGS` on this server; true when it succeeded.
  bool Run(const std::string& args, const std::string& script = {}) const {
    if (!script.empty()) std::ofstream(folder_ + "/script") << script;
    return Output(Base() + args + " >/dev/null 2>&1").has_value();
  }

  // The pane's rows; with `history`, its history's lines first.
  std::vector<std::string> Capture(bool history = false) const {
    const std::optional<std::string> text =
        Output(Base() + "capture-pane -p -t t" + (history ? " -S -" : ""));
    return text ? Lines(*text) : std::vector<std::string>{};
  }

  // Captures until pred holds of the pane's rows; false after ten seconds.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& pred) const {
    for (int tries = 0; tries < 1000; ++tries) {
      if (pred(Capture())) return true;
      usleep(10000);
    }
    return false;
  }

  std::string Screen() const {
    std::string text;
    for (const std::string& row : Capture()) text += row + "\n";
    return text;
  }

 private:
  std::string Base() const {
    return "tmux -S '" + folder_ + "/socket' -f '" + folder_ + "/tmux.conf' ";
  }
  std::string folder_;
  bool started_ = false;
};

// Row `row` (from 1) of the pane, "" beyond it.
std::string RowOf(const std::vector<std::string>& rows, int row) {
  return row >= 1 && static_cast<size_t>(row) <= rows.size() ? rows[static_cast<size_t>(row - 1)]
                                                             : std::string();
}

// The six fields from row `first`, the first showing `f1`, the help below.
bool ShowsSixFields(const std::vector<std::string>& rows, int first, const std::string& f1) {
  if (RowOf(rows, first) != (f1.empty() ? "F1:" : "F1: " + f1)) return false;
  for (int i = 2; i <= 6; ++i) {
    if (RowOf(rows, first + i - 1) != "F" + std::to_string(i) + ":") return false;
  }
  return RowOf(rows, first + 6).rfind("Enter/Tab next", 0) == 0;
}

bool HaveTmux() { return Output("command -v tmux >/dev/null 2>&1").has_value(); }

// `clear; seq 30`, then a six-field inline form in a pane of 40x12: drawn
// below line 30 (the pane scrolls seven lines to make room), "12" typed,
// the pane made 9 rows high and then 12 again. The form never draws over
// the output: at 9 rows it makes room by scrolling (lines 27-29 go to the
// history, where there is one), at 12 the pane brings back what its history
// holds; with a history, lines 20-30 are all there, in order, above the
// form, and without, line 30 is still right above it. The values typed are
// printed.
TEST(InlineFormInTmux, KeepsTheOutputAboveAcrossResizes) {
  if (!HaveTmux()) {
    if (const char* ci = std::getenv("CI"); ci != nullptr && *ci != '\0') {
      FAIL() << "tmux is not installed (scripts/deps.sh installs it)";
    }
    GTEST_SKIP() << "tmux is not installed: the inline form is not tried in it";
  }
  for (const bool history : {true, false}) {
    SCOPED_TRACE(history ? "with a history" : "without a history");
    const Folder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string& dir = folder.path;
    {
      Tmux tmux(dir, history ? 2000 : 0);
      std::string script = std::string("clear; seq 30; '") + kCommand + "'";
      for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        script.append(" --field f").append(n).append(" F").append(n).append(": 999");
      }
      script.append(" > '").append(dir).append("/out'; echo $? > '").append(dir);
      script.append("/status'\n");
      ASSERT_TRUE(tmux.Start(script));
      // Eight rows from row 12: seven lines scrolled, lines 27-30 above.
      ASSERT_TRUE(tmux.WaitFor([](const auto& rows) { return ShowsSixFields(rows, 5, ""); }))
          << tmux.Screen();
      ASSERT_TRUE(tmux.Run("send-keys -t t -l 12"));
      ASSERT_TRUE(tmux.WaitFor([](const auto& rows) { return ShowsSixFields(rows, 5, "12"); }))
          << tmux.Screen();

      // Nine rows: tmux cuts the rows below the cursor; the form makes room
      // again by scrolling lines 27-29 away, line 30 stays above it.
      ASSERT_TRUE(tmux.Run("resize-window -t t -y 9"));
      ASSERT_TRUE(tmux.WaitFor([](const auto& rows) {
        return rows.size() == 9 && RowOf(rows, 1) == "30" && ShowsSixFields(rows, 2, "12");
      })) << tmux.Screen();

      // Twelve again: tmux takes back what its history holds, the form moving
      // down with it.
      ASSERT_TRUE(tmux.Run("resize-window -t t -y 12"));
      const int first = history ? 5 : 2;
      ASSERT_TRUE(tmux.WaitFor([&](const auto& rows) {
        return rows.size() == 12 && ShowsSixFields(rows, first, "12");
      })) << tmux.Screen();
      const std::vector<std::string> rows = tmux.Capture();
      for (int row = 1; row < first; ++row)
        EXPECT_EQ(RowOf(rows, row), std::to_string(30 - first + row + 1));
      if (history) {
        // The history and the pane: 1 to 30, each once, then the form.
        std::vector<std::string> all = tmux.Capture(true);
        std::vector<std::string> expected;
        for (int i = 1; i <= 30; ++i) expected.push_back(std::to_string(i));
        expected.push_back("F1: 12");
        ASSERT_GE(all.size(), expected.size()) << tmux.Screen();
        all.resize(expected.size());
        EXPECT_EQ(all, expected);
      }

      ASSERT_TRUE(tmux.Run("send-keys -t t NPage"));  // PgDn submits
      const std::string status = dir + "/status";
      ASSERT_TRUE(tmux.WaitFor([&](const auto&) { return ReadFile(status) == "0\n"; }))
          << tmux.Screen();
      EXPECT_EQ(ReadFile(dir + "/out"), "12\n\n\n\n\n\n");
    }
  }
}

}  // namespace
}  // namespace fmtinput
