#!/usr/bin/env bash
# The consumer check: builds the project in this folder the ways a user's
# project takes fmtinput, and runs its programs each time.
#   1. installed to a prefix (a static build), found with find_package; the
#      same program also built from the pkg-config file as C++20, and one
#      built as C++23 with the file's flags (which must not pin -std);
#   2. installed from a BUILD_SHARED_LIBS=ON build, found with find_package;
#   3. the checkout taken in with add_subdirectory;
#   4. the checkout taken in with FetchContent (SOURCE_DIR, nothing fetched).
# Embedded (3, 4), the consumer's CMakeLists.txt also fails when any of our
# tests, demo or examples would be built.
#
# Usage: run.sh [work-folder]   (default: a temporary folder, removed after)
#        run.sh --prefix PREFIX [work-folder]
#   With --prefix, only the ways of an installed library (find_package and
#   pkg-config), against the library already installed in PREFIX (the
#   Debian package's check runs them on the unpacked package's /usr).
# Extra CMake arguments for the consumer (every way) come from
# FI_CONSUMER_CMAKE_ARGS.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

prefix=""
if [ $# -ge 2 ] && [ "$1" = --prefix ]; then
  prefix=$(cd "$2" && pwd)
  shift 2
fi
if [ $# -ge 1 ]; then
  work=$1
  rm -rf "$work"
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

generator=()
command -v ninja > /dev/null && generator=(-G Ninja)
jobs=${FI_CONSUMER_JOBS:-4}
read -r -a extra <<< "${FI_CONSUMER_CMAKE_ARGS:-}"

# step <name> <command...>: runs the command with its output in a log,
# shown only when it fails.
step() {
  local name=$1
  shift
  local log="$work/$name.log"
  if ! "$@" >> "$log" 2>&1; then
    echo "consumer check: $name failed: $*" >&2
    tail -n 60 "$log" >&2
    exit 1
  fi
}

# install_library <name> <preset>: configures our library alone with the
# preset (library: static, shared: BUILD_SHARED_LIBS=ON) in $work, builds and
# installs it to $work/<name>-prefix.
install_library() {
  local name=$1
  step "$name" cmake -S "$root" --preset "$2" -B "$work/$name-build"
  step "$name" cmake --build "$work/$name-build" -j"$jobs"
  step "$name" cmake --install "$work/$name-build" --prefix "$work/$name-prefix"
}

# consumer <name> <cmake args...>: configures and builds the consumer, then
# runs its programs.
consumer() {
  local name=$1
  shift
  local build="$work/consumer-$name"
  step "consumer-$name" cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug "$@" "${extra[@]}"
  step "consumer-$name" cmake --build "$build" -j"$jobs"
  step "consumer-$name" "$build/edit_in_memory"
  step "consumer-$name" "$build/public_headers"
  step "consumer-$name" "$build/open_terminal" < /dev/null
  echo "consumer check: $name: ok"
}

# pkg_config_consumer <prefix>: the same program built from the pkg-config
# file alone, with the C++20 the README asks for, and a program built as
# C++23 with the file's flags after -std=c++23.
pkg_config_consumer() {
  local pc_dir
  pc_dir=$(dirname "$(find "$1" -name fmtinput.pc | head -n 1)")
  local pc_flags
  read -r -a pc_flags <<< "$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs fmtinput)"
  step pkg-config "${CXX:-c++}" -std=c++20 -o "$work/edit_in_memory_pc" "$here/edit_in_memory.cpp" "${pc_flags[@]}"
  step pkg-config "$work/edit_in_memory_pc"
  step pkg-config "${CXX:-c++}" -std=c++23 -DFI_EXPECT_AFTER_CXX20 -o "$work/newer_standard_pc" \
    "$here/newer_standard.cpp" "${pc_flags[@]}"
  step pkg-config "$work/newer_standard_pc"
  echo "consumer check: pkg-config: ok"
}

if [ -n "$prefix" ]; then
  consumer find_package -DFMTINPUT_CONSUMER_MODE=find_package -DCMAKE_PREFIX_PATH="$prefix"
  # Found there, not in an fmtinput installed on this machine.
  found=$(sed -n 's/^fmtinput_DIR:PATH=//p' "$work/consumer-find_package/CMakeCache.txt")
  if [[ $found != "$prefix"/* ]]; then
    echo "consumer check: find_package took fmtinput from $found, not from $prefix" >&2
    exit 1
  fi
  pkg_config_consumer "$prefix"
  echo "consumer check: the library in $prefix: ok"
  exit 0
fi

install_library static library
consumer find_package -DFMTINPUT_CONSUMER_MODE=find_package -DCMAKE_PREFIX_PATH="$work/static-prefix"

if command -v pkg-config > /dev/null; then
  pkg_config_consumer "$work/static-prefix"
fi

install_library shared shared
consumer find_package-shared -DFMTINPUT_CONSUMER_MODE=find_package -DCMAKE_PREFIX_PATH="$work/shared-prefix"
# The program must have run on the installed shared libraries.
# ldd's output taken whole first: grep -q may quit before ldd has written
# everything, and under pipefail ldd's SIGPIPE would fail the check.
shared_libs=$(ldd "$work/consumer-find_package-shared/edit_in_memory")
if ! grep -q "$work/shared-prefix" <<<"$shared_libs"; then
  echo "consumer check: the shared consumer does not use the installed libraries" >&2
  exit 1
fi

consumer add_subdirectory -DFMTINPUT_CONSUMER_MODE=add_subdirectory -DFMTINPUT_SOURCE="$root"
consumer fetchcontent -DFMTINPUT_CONSUMER_MODE=fetchcontent -DFMTINPUT_SOURCE="$root"
echo "consumer check: all ways ok"
