#!/usr/bin/env bash
# Builds the demonstration program and starts it in this terminal.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}"

build="$root/build/release"
cmake -S "$root" -B "$build" -G "$(cmake_generator)" -DCMAKE_BUILD_TYPE=Release \
  -DFI_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target formatted-input-demo -j"$(nproc)" >/dev/null
exec "$build/demo/formatted-input-demo"
