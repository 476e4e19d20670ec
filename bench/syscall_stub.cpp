// syscall_stub: the benchmark's second floor. It makes, for every key, the
// system calls our terminal console makes (seen with strace on field_probe):
// the wait's poll on the terminal and the signal pipe, the read (the wait
// found the key), a poll that finds nothing more before the frame, and one
// write. The signal pipe is read only when a handler has left a note in it,
// which typing never does. What it writes back is the key itself, a byte or
// three as our frames are, so that the benchmark sees the key arrive as it does with
// `cat`. Beside `cat` (one read, one write) it shows what our system calls
// cost; what our programs take beyond it is our own work.
//
//   syscall_stub [--frame BYTES]
//
// With --frame it writes BYTES (another program's first frame, as the
// benchmark recorded it) instead of its ready text: the floor of a start-up,
// a process that shows that frame as soon as it runs and does nothing else.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

// What the benchmark waits for before the first key (kEchoReady).
constexpr char kReady[] = "raw";

bool MakeRaw() {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  cfmakeraw(&mode);
  return tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0;
}

bool TerminalReady() {
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  return poll(&terminal, 1, 0) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* shown = kReady;
  if (argc == 3 && std::strcmp(argv[1], "--frame") == 0) {
    shown = argv[2];
  } else if (argc != 1) {
    return 2;
  }
  if (!MakeRaw()) return 1;
  int signal_pipe[2];
  if (pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return 1;
  if (write(STDOUT_FILENO, shown, std::strlen(shown)) < 0) return 1;
  char key[256];
  for (;;) {
    pollfd wait[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
    if (poll(wait, 2, -1) < 0) return 1;
    if ((wait[0].revents & POLLIN) == 0) continue;
    const ssize_t got = read(STDIN_FILENO, key, sizeof key);
    if (got <= 0) return 0;
    (void)TerminalReady();
    if (write(STDOUT_FILENO, key, static_cast<size_t>(got)) < 0) return 1;
  }
}
