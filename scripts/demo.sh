#!/usr/bin/env bash
# Builds the demonstration program and starts it in this terminal. The build's
# output goes to a log; if the build fails, the failed step's output is shown.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}"

build="$root/build/release"
log="$build/build.log"
echo "Building the demonstration in $build (a few seconds)..." >&2
mkdir -p "$build"
: >"$log"
build_logged "$log" cmake -S "$root" --preset release
build_logged "$log" cmake --build "$build" --target formatted-input-demo -j"$(nproc)"
exec "$build/demo/formatted-input-demo"
