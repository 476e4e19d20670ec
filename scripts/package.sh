#!/usr/bin/env bash
# Builds the Debian packages: the package preset's release build (the
# library, formatted-input and the Python module for /usr, no demo, no
# tests), profile-guided with GCC (scripts/trained_build.sh; FI_PLAIN=1 for
# the plain build), then cpack -G DEB, whose Depends come from dpkg-shlibdeps: fmtinput
# and python3-fmtinput. Prints python3-fmtinput's path, then fmtinput's on
# the last line.
#   scripts/package.sh [BUILD_FOLDER]   (default: build/package)
# FI_PACKAGE_JOBS sets the build's parallel jobs (default: nproc).
# The package is left in the build folder; `dpkg -i` it as root, or look
# inside with `dpkg-deb -c`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"
. "$root/scripts/trained_build.sh"
need_packages "${BUILD_PACKAGES[@]}" libcli11-dev nlohmann-json3-dev dpkg-dev "${PYTHON_PACKAGES[@]}"

build=${1:-$root/build/package}
log="$build/build.log"
mkdir -p "$build"
: >"$log"
echo "Building the Debian package in $build..." >&2
FI_BUILD_JOBS=${FI_PACKAGE_JOBS:-$(nproc)} trained_build "$log" package "$build" -DFI_WERROR="${FI_WERROR:-OFF}"
rm -f "$build"/*.deb
(cd "$build" && build_logged "$log" cpack -G DEB)
python_deb=$(find "$build" -maxdepth 1 -name 'python3-fmtinput_*.deb' | head -n 1)
deb=$(find "$build" -maxdepth 1 -name 'fmtinput_*.deb' | head -n 1)
[ -n "$deb" ] && [ -n "$python_deb" ] || { echo "cpack made no .deb or not both (see $log)" >&2; exit 1; }
echo "$python_deb"
echo "$deb"
