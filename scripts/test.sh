#!/usr/bin/env bash
# Builds everything and runs every test. FI_WERROR=ON turns warnings into
# errors; FI_SANITIZE=address,undefined builds and runs the suite under
# those sanitizers in a build folder of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

werror=${FI_WERROR:-OFF}
sanitize=${FI_SANITIZE:-}
build="$root/build/test${sanitize:+-${sanitize//,/-}}"

cmake -S "$root" -B "$build" -G "$(cmake_generator)" -DCMAKE_BUILD_TYPE=Debug \
  -DFI_BUILD_TESTS=ON -DFI_WERROR="$werror" -DFI_SANITIZE="$sanitize"
cmake --build "$build" -j"$(nproc)"
# Terminal tests start programs on pseudo-terminals; they run in parallel.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)"
