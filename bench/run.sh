#!/usr/bin/env bash
# Installs what the benchmark needs (the build tools, libvterm, the peers it
# measures against: whiptail, dialog and bash's readline, and strace, with
# which the stub's system calls are checked against ours: see the README),
# builds the demonstration and the benchmark as a release build, and runs
# it. The Markdown table goes to stdout, progress to stderr; arguments are
# passed on to input_bench (input_bench --help lists them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" pkg-config libvterm-dev libcli11-dev whiptail dialog bash strace

build="$root/build/bench"
log="$build/build.log"
echo "Building the benchmark in $build..." >&2
mkdir -p "$build"
: >"$log"
build_logged "$log" cmake -S "$root" --preset bench
build_logged "$log" cmake --build "$build" --target input_bench -j"$(nproc)"

echo "Peers: $(dpkg-query -W -f='whiptail ${Version}' whiptail), $(dpkg-query -W -f='dialog ${Version}' dialog), $(dpkg-query -W -f='bash ${Version}' bash)."
echo
exec "$build/bench/input_bench" "$@"
