#!/usr/bin/env python3
"""Writes cmake/key_path.ld: the functions a typed key runs, in link order.

    bench/key_path.py FORMATTED_INPUT DEMO [OUTPUT]

Runs formatted-input (a free field, the phone mask, a date, a form of three
fields) and the demo under valgrind's lackey on pseudo-terminals, types
each one the script of keys of scripts/editing_workload.py (digits,
letters, Backspace, the arrows, Home, End, Del, Ins, and in the form Tab
and Up between the fields), and reads the instruction trace: every function of the program's own binary that
the frames between the third and the third-last ran (the start and the end
left out). The functions every key runs come first, then those of most
keys, then the rest, then what only the start runs up to the first frame.
Its keys are not the benchmark's: the order is made
from ordinary editing, and the benchmark measures what it gives.

Needs valgrind and binutils' nm and c++filt; takes a few minutes.
"""
import bisect
import collections
import os
import re
import subprocess
import sys
import tempfile

# valgrind loads a position-independent program at this address.
BASE = 0x108000

# The editing typed is the profile-guided build's training run's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from editing_workload import DEMO, RUNS, drive  # noqa: E402


def symbols(program):
    out = subprocess.run(["nm", "--defined-only", "-S", program], capture_output=True,
                         text=True, check=True).stdout
    found = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwW":
            found.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    return sorted(found)


def frames_of(trace, program):
    """The set of functions each frame ran, and those the start ran up to
    the first frame, from one lackey trace."""
    table = symbols(program)
    starts = [address for address, _, _ in table]
    marker = next(a for a, _, n in table if "Renderer6Render" in n and ".cold" not in n) + BASE
    frames, current, start = [], None, set()
    with open(trace) as lines:
        for line in lines:
            if not line.startswith("I"):
                continue
            address = int(line.split()[1].split(",")[0], 16)
            if address == marker:
                if current is not None:
                    frames.append(current)
                current = set()
                continue
            if not BASE <= address < BASE + 0x1000000:
                continue
            offset = address - BASE
            i = bisect.bisect_right(starts, offset) - 1
            if i >= 0 and table[i][0] <= offset < table[i][0] + table[i][1]:
                (start if current is None else current).add(table[i][2])
    return frames[3:-3], start


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    cli, demo = sys.argv[1], sys.argv[2]
    output = sys.argv[3] if len(sys.argv) == 4 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "cmake", "key_path.ld")
    runs = [(cli, *run) for run in RUNS] + [(demo, *DEMO)]
    counts, frames, started = collections.Counter(), 0, set()
    with tempfile.TemporaryDirectory() as folder:
        for number, (program, marker, keys, times, quit_key, args) in enumerate(runs):
            trace = os.path.join(folder, f"trace{number}")
            command = ["valgrind", "--tool=lackey", "--trace-mem=yes",
                       f"--log-file={trace}", program, *args]
            print(f"tracing {os.path.basename(program)} {' '.join(args)[:60]}", file=sys.stderr)
            drive(command, marker, keys, times, quit_key)
            ran, start = frames_of(trace, program)
            started |= start
            frames += len(ran)
            for functions in ran:
                counts.update(functions)
    # A clone (.part, .constprop, .isra) follows its function.
    names, seen = [], set()
    for name, count in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
        base = re.sub(r"\.(part|constprop|isra|cold)\.\d+.*$", "", name)
        if base not in seen:
            seen.add(base)
            names.append((count, base))
    groups = [("every key", lambda c: c >= 0.8 * frames),
              ("most keys", lambda c: 0.3 * frames <= c < 0.8 * frames),
              ("some keys: moves, the other editing keys, a move to another field",
               lambda c: c < 0.3 * frames)]
    # Then what only the start runs, up to the first frame, together: laid
    # where the compiler and the archives put it, a start faulted in code
    # from all over the binary.
    keyed = {b for _, b in names}
    for name in sorted(started):
        base = re.sub(r"\.(part|constprop|isra|cold)\.\d+.*$", "", name)
        if base not in keyed and base not in seen:
            seen.add(base)
            names.append((0, base))
    start_only = {b for c, b in names if c == 0}
    groups = [(title, (lambda test: lambda c, b: b not in start_only and test(c))(test))
              for title, test in groups]
    groups.append(("the start, up to the first frame", lambda c, b: b in start_only))
    demangled = subprocess.run(["c++filt"], input="\n".join(b for _, b in names),
                               capture_output=True, text=True, check=True).stdout.splitlines()
    readable = dict(zip((b for _, b in names), demangled))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_path.ld.in")) as head:
        text = head.read()
    body = []
    for title, belongs in groups:
        chosen = [b for c, b in names if belongs(c, b)]
        if not chosen:
            continue
        body.append(f"    /* {title} */")
        for base in chosen:
            label = re.sub(r"\(.*", "", readable[base])[:100].replace("*/", "")
            # .text.hot.NAME: where a profile-guided build puts a function
            # its training ran often.
            body.append(f"    *(.text.{base} .text.{base}.* .text.hot.{base} .text.hot.{base}.*)"
                        f"  /* {label} */")
    with open(output, "w") as out:
        out.write(text.replace("@FUNCTIONS@", "\n".join(body)))
    print(f"{len(names)} functions from {frames} frames -> {output}", file=sys.stderr)


if __name__ == "__main__":
    main()
