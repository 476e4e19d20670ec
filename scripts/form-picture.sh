#!/usr/bin/env bash
# Makes the README's picture of a form on screen again, docs/form.svg: the
# command's three-field form run on the tests' terminal emulator (libvterm)
# and its screen written as SVG by docs/form_picture.cpp.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build="$root/build/test"
cmake -S "$root" --preset test > /dev/null
cmake --build "$build" --target formatted-input form_picture
"$build/cli/form_picture" "$build/cli/formatted-input" "$root/docs/form.svg"
echo "wrote $root/docs/form.svg"
