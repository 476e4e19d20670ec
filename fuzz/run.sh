#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while.
#   fuzz/run.sh [seconds-per-target]      (default 15)
# Each target starts from its seed corpus in fuzz/corpus/<target>/, copied to
# a temporary folder so that what the run discovers does not dirty the tree.
# Any finding (a crash, a broken check, a leak, an input that hangs) fails
# the run; the input that caused it is kept and its path printed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-dev

seconds=${1:-15}
build="$root/build/fuzz"
targets=(format_fuzz key_decoder_fuzz editor_fuzz)

# The fuzz preset: clang, RelWithDebInfo, the fuzz targets, warnings as errors.
cmake -S "$root" --preset fuzz >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/fi-fuzz.XXXXXX")
failed=()
for target in "${targets[@]}"; do
  corpus="$work/$target/corpus"
  findings="$work/$target/findings"
  mkdir -p "$corpus" "$findings"
  seeds="$root/fuzz/corpus/${target%_fuzz}"
  [ -d "$seeds" ] && cp -R "$seeds/." "$corpus/"
  echo "== $target for ${seconds} s"
  # A single input taking more than 10 s counts as a hang; reports from the
  # sanitizers end the run at the first one.
  if ! ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1} \
       UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
       "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
         -artifact_prefix="$findings/" "$corpus" >"$work/$target/log" 2>&1; then
    tail -n 40 "$work/$target/log"
    echo "!! $target found a fault; inputs kept in $findings"
    failed+=("$target")
    continue
  fi
  grep -E '^(stat::number_of_executed_units|Done )' "$work/$target/log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (logs and inputs in $work)"
  exit 1
fi
rm -rf "$work"
echo "fuzzing: ${#targets[@]} targets, no findings"
