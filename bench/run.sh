#!/usr/bin/env bash
# Installs what the benchmark needs (the build tools, libvterm, the peers it
# measures against: whiptail, dialog and bash's readline, and strace, with
# which the stub's system calls are checked against ours: see docs/performance.md),
# builds the demonstration and the benchmark as a release build (profile-
# guided and link-time optimised unless FI_BENCH_PGO=0), and runs it. The
# Markdown table goes to stdout, progress to stderr; arguments are passed
# on to input_bench (input_bench --help lists them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" pkg-config libvterm-dev libcli11-dev whiptail dialog bash strace

build="$root/build/bench"
log="$build/build.log"
profile="$build/pgo-profile"
echo "Building the benchmark in $build..." >&2
mkdir -p "$build"
: >"$log"
configure_and_build() {
  build_logged "$log" cmake -S "$root" --preset bench "$@"
  build_logged "$log" cmake --build "$build" --target input_bench -j"$(nproc)"
}
if [[ "${FI_BENCH_PGO:-1}" != 0 ]]; then
  # Profile-guided and optimised at link time, as docs/performance.md says why: built
  # to count, trained on a quick run of this same benchmark (our programs
  # write the profile), then built again from the profile. Nothing of this
  # build is installed, so its static libraries may hold link-time code.
  # FI_BENCH_PGO=0 measures a plain release build.
  rm -rf "$profile"
  configure_and_build -DFI_PGO=generate -DFI_PGO_DIR="$profile" -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
  echo "Training the profile-guided build (a quick run, its figures unused)..." >&2
  "$build/bench/input_bench" --quick >/dev/null 2>>"$log"
  configure_and_build -DFI_PGO=use -DFI_PGO_DIR="$profile" -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
else
  configure_and_build -DFI_PGO= -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF
fi

echo "Peers: $(dpkg-query -W -f='whiptail ${Version}' whiptail), $(dpkg-query -W -f='dialog ${Version}' dialog), $(dpkg-query -W -f='bash ${Version}' bash)."
echo
exec "$build/bench/input_bench" "$@"
