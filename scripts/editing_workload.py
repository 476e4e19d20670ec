#!/usr/bin/env python3
"""Ordinary editing, typed into formatted-input and the demo on pseudo-terminals.

    scripts/editing_workload.py PROGRAM...

(formatted-input, formatted-input-demo: each is told by its name)

Runs formatted-input on a free field, the phone mask, a date, a number, a
choice and a form of three fields, and the demo, each on a pseudo-terminal
of 80x25, and types each a short script of keys (digits, letters,
Backspace, the arrows, Home, End, Del, Ins, and in the form Tab and Up
between the fields), a key at a time with a frame between. It is the
training run of the profile-guided build (scripts/trained_build.sh) and
the editing bench/key_path.py traces to lay out the key path; its keys are
not the benchmark's, which measures what it gives.
"""
import os
import pty
import select
import sys
import time

FREE = "&" * 40
LEFT, RIGHT, HOME, END = "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F"
INS, DEL, UP, BACKSPACE, TAB = "\x1b[2~", "\x1b[3~", "\x1b[A", "\x7f", "\t"
CTRL_X = "\x18"
EDITING = ["4", "2", BACKSPACE, "x", LEFT, LEFT, "7", RIGHT, HOME, "5", END,
           BACKSPACE, DEL, HOME, DEL, INS, "8", INS, "9", BACKSPACE]

# (what the first frame shows, keys, times, quit key, formatted-input's arguments)
RUNS = [
    ("Enter done", EDITING, 3, CTRL_X,
     ["--format", FREE, "--value", "hello", "--prompt", "Name: "]),
    ("Enter done", ["5", "5", "5", BACKSPACE, "1", "2", LEFT, "3", END, BACKSPACE],
     3, CTRL_X, ["--format", "(999) 999-9999", "--prompt", "Phone: "]),
    ("Enter done", ["0", "1", "1", "2", BACKSPACE, "2", LEFT, "9", HOME, DEL],
     3, CTRL_X, ["--format", "99/99/9999", "--date", "DMY"]),
    ("Enter/Tab", ["A", "n", "n", TAB, "5", "5", BACKSPACE, TAB, "0", "1", UP,
                   "7", UP, "a", BACKSPACE], 3, CTRL_X,
     ["--field", "name", "Name:", FREE, "--field", "phone", "Phone:",
      "(999) 999-9999", "--field", "born", "Born:", "99/99/9999"]),
]
# The runs that train the profile beyond those the key path is laid out
# from: a number and a choice.
MORE_RUNS = [
    ("Enter done", ["1", "2", "3", "4", "-", BACKSPACE, "5", ".", "2", HOME, DEL],
     2, CTRL_X, ["--number", "-9,999,999.99", "--prompt", "Amount: "]),
    ("Enter done", ["g", RIGHT, RIGHT, LEFT, " ", "r"], 2, CTRL_X,
     ["--choices", "red|green|blue", "--prompt", "Colour: "]),
]
DEMO = ("Test Formated", ["3", "1", BACKSPACE, LEFT, RIGHT, "4", HOME, END,
                          DEL, "6", BACKSPACE], 3, "\t", [])


def drive(command, marker, keys, times, quit_key, pause=0.05):
    """Runs command on a pty, types keys once its first frame is up."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
        os.execvp(command[0], command)

    def drain(seconds):
        out = b""
        end = time.time() + seconds
        while True:
            ready, _, _ = select.select([fd], [], [], max(0.0, end - time.time()))
            if not ready:
                return out
            try:
                data = os.read(fd, 65536)
            except OSError:
                return out
            out += data
            if b"\x1b[6n" in data:  # the cursor's place, asked by an inline field
                os.write(fd, b"\x1b[1;1R")

    shown = b""
    start = time.time()
    while marker.encode() not in shown and time.time() - start < 120:
        shown += drain(0.2)
    if marker.encode() not in shown:
        sys.exit(f"{command[0]} did not show {marker!r}")
    drain(0.3)
    for _ in range(times):
        for key in keys:
            os.write(fd, key.encode())
            drain(pause)
    os.write(fd, quit_key.encode())
    drain(2.0)
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for program in sys.argv[1:]:
        runs = [DEMO] if os.path.basename(program).endswith("-demo") else RUNS + MORE_RUNS
        for marker, keys, times, quit_key, args in runs:
            drive([program, *args], marker, keys, times, quit_key, pause=0.02)


if __name__ == "__main__":
    main()
