#!/usr/bin/env bash
# Builds the demonstration program (profile-guided with GCC: built, trained on
# ordinary editing, built again; see scripts/trained_build.sh) and starts it
# in this terminal. The build's
# output goes to a log; if the build fails, the failed step's output is shown.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
. "$root/scripts/trained_build.sh"
need_packages "${BUILD_PACKAGES[@]}"

build="$root/build/release"
log="$build/build.log"
echo "Building the demonstration in $build (under a minute)..." >&2
mkdir -p "$build"
: >"$log"
trained_build "$log" release "$build" -- formatted-input-demo
exec "$build/demo/formatted-input-demo"
