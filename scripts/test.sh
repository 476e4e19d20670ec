#!/usr/bin/env bash
# Builds everything and runs every test. FI_WERROR=ON turns warnings into
# errors; FI_SANITIZE=address,undefined builds and runs the suite under
# those sanitizers in a build folder of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
need_locales "${TEST_LOCALES[@]}"

werror=${FI_WERROR:-OFF}
sanitize=${FI_SANITIZE:-}
build="$root/build/test${sanitize:+-${sanitize//,/-}}"
# The test preset, or the sanitizers one for the pair CI runs; any other
# sanitizer list gets a folder of its own on the test preset.
preset=test
[ "$sanitize" = "address,undefined" ] && preset=sanitizers

cmake -S "$root" --preset "$preset" -B "$build" -DFI_WERROR="$werror" -DFI_SANITIZE="$sanitize"
cmake --build "$build" -j"$(nproc)"

# Under the sanitizers every process of the run writes its reports to a file
# of its own: the tests start programs on pseudo-terminals, in forked and
# exec'd children whose stderr is the pty and whose exit status a test may
# not look at (or may expect to be 1 anyway). A report anywhere fails the run.
reports="$build/sanitizer-reports"
if [ -n "$sanitize" ]; then
  rm -rf "$reports"
  mkdir -p "$reports"
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fi

# Terminal tests start programs on pseudo-terminals; they run in parallel.
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)" || status=$?

if [ -n "$sanitize" ] && [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "== sanitizer report $report"
    cat "$report"
  done
  echo "sanitizer reports were written (see above): failing the run"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
