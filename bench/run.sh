#!/usr/bin/env bash
# Installs what the benchmark needs (the build tools, libvterm, the peers it
# measures against: whiptail, dialog and bash's readline, and strace, with
# which the stub's system calls are checked against ours: see docs/performance.md),
# builds what ships and the benchmark, and runs it. What is measured is
# what users run: formatted-input as the Debian package holds it
# (scripts/package.sh, unpacked), and the demo as the README's recipe builds
# it (scripts/demo.sh: the release preset), both profile-guided as those
# scripts build them, or both plain with FI_PLAIN=1; the benchmark itself,
# field_probe and the stub are built with the bench preset, a plain release
# build. The Markdown table goes to stdout, progress to stderr; arguments
# are passed on to input_bench (input_bench --help lists them).
# FI_BENCH_JOBS sets the builds' parallel jobs (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
. "$root/scripts/trained_build.sh"
need_packages "${BUILD_PACKAGES[@]}" pkg-config libvterm-dev libcli11-dev dpkg-dev whiptail dialog bash strace

jobs=${FI_BENCH_JOBS:-$(nproc)}
build="$root/build/bench"
release="$root/build/release"
log="$build/build.log"
mkdir -p "$build"
: >"$log"

echo "Building the Debian package (scripts/package.sh)..." >&2
deb=$(FI_PACKAGE_JOBS="$jobs" "$root/scripts/package.sh" "$root/build/package" | tail -n 1)
rm -rf "$build/deb"
dpkg-deb -x "$deb" "$build/deb"
cli="$build/deb/usr/bin/formatted-input"

echo "Building the demo as the README's recipe does (scripts/demo.sh: the release preset)..." >&2
FI_BUILD_JOBS=$jobs trained_build "$log" release "$release" -- formatted-input-demo
demo="$release/demo/formatted-input-demo"

echo "Building the benchmark in $build..." >&2
# A build folder left profile-guided or link-time optimised by an older
# run.sh is set back to the plain release build.
build_logged "$log" cmake -S "$root" --preset bench -DFI_PGO= -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF
build_logged "$log" cmake --build "$build" --target input_bench -j"$jobs"

echo "Peers: $(dpkg-query -W -f='whiptail ${Version}' whiptail), $(dpkg-query -W -f='dialog ${Version}' dialog), $(dpkg-query -W -f='bash ${Version}' bash)."
echo "Measured: formatted-input from $(basename "$deb"), the demo from build/release."
echo
exec "$build/bench/input_bench" --cli "$cli" --demo "$demo" "$@"
