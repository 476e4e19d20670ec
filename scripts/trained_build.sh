# Sourced by the scripts that build what ships (package.sh, demo.sh and the
# benchmark's run.sh), after deps.sh.
#
# trained_build LOG PRESET BUILD [CMAKE_ARGS...] -- [TARGET...]
#
# The profile-guided build of what a preset makes, with GCC: first the
# targets are built to count what they run (FI_PGO=generate), then
# scripts/editing_workload.py types ordinary editing into the programs of
# that build (formatted-input and the demo, those the preset makes), and then
# the same build folder is built again from that profile (FI_PGO=use), the
# targets given (everything without one). The profile is found by the
# objects' paths, so both builds are made in BUILD. With another compiler,
# or with FI_PLAIN=1 in the environment, it is the plain build alone.
trained_build() {
  local log=$1 preset=$2 build=$3
  shift 3
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    args+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  targets=("$@")
  local jobs=${FI_BUILD_JOBS:-$(nproc)}
  local target_args=()
  [ ${#targets[@]} -gt 0 ] && target_args=(--target "${targets[@]}")
  local compiler=${CXX:-c++}
  if [ "${FI_PLAIN:-0}" = 1 ] || ! "$compiler" --version 2>/dev/null | grep -q 'Free Software Foundation'; then
    build_logged "$log" cmake -S "$root" --preset "$preset" -B "$build" -DFI_PGO= "${args[@]}"
    build_logged "$log" cmake --build "$build" "${target_args[@]}" -j"$jobs"
    return
  fi
  local profile="$build/pgo-profile"
  echo "Building to train the profile-guided build, then training it..." >&2
  build_logged "$log" cmake -S "$root" --preset "$preset" -B "$build" -DFI_PGO=generate \
    -DFI_PGO_DIR="$profile" "${args[@]}"
  local programs=()
  build_logged "$log" cmake --build "$build" "${target_args[@]}" -j"$jobs"
  rm -rf "$profile"
  local program name
  for program in "$build/cli/formatted-input" "$build/demo/formatted-input-demo"; do
    # Only what this build made: a program left from another build of the
    # folder would count nothing.
    name=$(basename "$program")
    if [ -x "$program" ] && { [ ${#targets[@]} -eq 0 ] || [[ " ${targets[*]} " == *" $name "* ]]; }; then
      programs+=("$program")
    fi
  done
  if [ ${#programs[@]} -gt 0 ]; then
    build_logged "$log" python3 "$root/scripts/editing_workload.py" "${programs[@]}"
  fi
  echo "Building from the profile..." >&2
  build_logged "$log" cmake -S "$root" --preset "$preset" -B "$build" -DFI_PGO=use \
    -DFI_PGO_DIR="$profile" "${args[@]}"
  build_logged "$log" cmake --build "$build" "${target_args[@]}" -j"$jobs"
}
