#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every C++ source of the
# project, in parallel, with every finding an error: the run fails on any.
#   scripts/tidy.sh [FILE...]    (default: every .cpp file git tracks)
# It configures a build folder of its own, build/tidy, with compile commands
# for everything (tests, benchmark and fuzz targets included), compiled as
# clang would; nothing is built, but the tree must configure. Installs
# clang-tidy and clang with apt-get when they are missing (see deps.sh).
# TIDY_JOBS sets the number of files checked at once (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" clang clang-tidy

build="$root/build/tidy"
# The tidy preset: clang++ as the compiler, so that the flags in the compile
# commands are the ones clang-tidy's own parser understands; FI_BUILD_FUZZ
# brings in the fuzz targets, which only clang builds.
build_logged "$build/configure.log" cmake -S "$root" --preset tidy

cd "$root"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.cc')
fi
[ ${#files[@]} -gt 0 ] || { echo "tidy: no C++ sources to check"; exit 0; }

# Debian's clang-tidy 14 is the one the check list is written for.
tidy=clang-tidy
command -v clang-tidy-14 >/dev/null 2>&1 && tidy=clang-tidy-14

# Only the checkout's own headers are checked, not the build folders'.
root_re=$(printf '%s' "$root" | sed 's/[]\\.^$*+?(){}|[]/\\&/g')
header_filter="^$root_re/(unicode|format|console|terminal|editor|form|cli|demo|examples|docs|testing|tests|bench|fuzz|include)/"
jobs=${TIDY_JOBS:-$(nproc)}
logs=$(mktemp -d "${TMPDIR:-/tmp}/fi-tidy.XXXXXX")
trap 'rm -rf "$logs"' EXIT

# One clang-tidy per file; each writes its findings to a log of its own, so
# that the reports of files checked side by side do not interleave.
export build logs header_filter tidy
printf '%s\0' "${files[@]}" | xargs -0 -n1 -P"$jobs" sh -c '
  log="$logs/$(printf "%s" "$1" | tr "/" "_").log"
  if ! "$tidy" -p "$build" --quiet --warnings-as-errors="*" \
       --header-filter="$header_filter" "$1" >"$log" 2>&1; then
    mv "$log" "$log.failed"
  fi' tidy

failed=("$logs"/*.failed)
if [ -e "${failed[0]}" ]; then
  # A header's findings come once per file that includes it: each finding
  # (its line and the notes and source lines under it) is printed once.
  cat "${failed[@]}" | awk '
    /^[0-9]+ (warnings?|errors?) (generated|treated as errors)/ { next }
    /^(Error while processing|Suppressed [0-9]+ warnings|Use -header-filter|Use -system-headers)/ { next }
    /^[^ ].*: (warning|error): / { emit(); key = $0 }
    { block = block $0 "\n" }
    function emit() { if (key != "" && !(key in seen)) { seen[key] = 1; printf "%s", block } block = ""; key = "" }
    END { emit() }' >"$logs/all.txt"
  cat "$logs/all.txt"
  echo
  echo "== clang-tidy findings per check"
  # The check's name ends the finding's message, which may span lines.
  grep -oE '\[[a-zA-Z0-9.,-]+,-warnings-as-errors\]$' "$logs/all.txt" |
    sed 's/,-warnings-as-errors//' | sort | uniq -c | sort -rn
  echo "tidy: $(grep -cE '^[^ ].*: (warning|error): ' "$logs/all.txt") findings, from ${#failed[@]} of ${#files[@]} files"
  exit 1
fi
echo "tidy: ${#files[@]} files, no findings"
