#!/usr/bin/env bash
# The Debian packages' check: builds them (scripts/package.sh, in a
# build folder kept between runs), unpacks it with dpkg-deb -x, and checks
# what it holds and says: the files a user of the library and of the command
# needs, no demo or test program, the Depends that dpkg-shlibdeps found, and
# the licence and changelog where Debian keeps them. Then the consumer check
# builds an outside program against the unpacked /usr (find_package and
# pkg-config) and runs it, and the unpacked formatted-input says its version.
#   package_check.sh WORK_FOLDER VERSION
# Exit status 77 (a skip for ctest) when dpkg-deb is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1
version=$2

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIPPED: dpkg-deb is not installed (Debian package dpkg); the Debian package is not checked"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work"
debs=$(bash "$root/scripts/package.sh" "$work/build")
deb=$(tail -n 1 <<<"$debs")
python_deb=$(tail -n 2 <<<"$debs" | head -n 1)
echo "package: $deb"
echo "package: $python_deb"
unpacked="$work/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fmtinput ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project's is $version"
depends=$(field Depends)
echo "Depends: $depends"
# formatted-input's own shared libraries, as dpkg-shlibdeps names them, and
# what a user of the static libraries builds with.
# The command carries GCC's C++ runtime within it (FI_STATIC_RUNTIME), so
# libstdc++6 is not among what it needs.
for needed in 'libc6 (>= ' 'libutf8proc2 (>= ' libutf8proc-dev pkg-config; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed"
done

arch_libdir=$(find "$unpacked/usr/lib" -name pkgconfig -type d | head -n 1)
arch_libdir=${arch_libdir%/pkgconfig}
[ -n "$arch_libdir" ] || fail "no pkgconfig folder under /usr/lib"
expected=(
  usr/bin/formatted-input
  usr/share/man/man1/formatted-input.1.gz
  usr/share/bash-completion/completions/formatted-input
  usr/share/zsh/vendor-completions/_formatted-input
  usr/share/fish/vendor_completions.d/formatted-input.fish
  usr/share/doc/fmtinput/copyright
  usr/share/doc/fmtinput/changelog.gz
  usr/include/fmtinput/version.h
  usr/include/fmtinput/editor/field.h
  usr/include/fmtinput/form/form.h
  usr/include/fmtinput/legacy/formatted_input.h
  "${arch_libdir#"$unpacked/"}/libfmtinput_editor.a"
  "${arch_libdir#"$unpacked/"}/pkgconfig/fmtinput.pc"
  "${arch_libdir#"$unpacked/"}/cmake/fmtinput/fmtinputConfig.cmake"
)
for file in "${expected[@]}"; do
  [ -f "$unpacked/$file" ] || fail "the package lacks /$file"
done
while IFS= read -r file; do
  fail "the package holds /${file#"$unpacked/"}, which is not for users"
done < <(find "$unpacked" \( -name 'formatted-input-demo' -o -name 'field_probe' -o -name '*_test' \
  -o -name 'input_bench' -o -name '*_fuzz' -o -name 'libfi_*' \))
cmp -s "$unpacked/usr/share/doc/fmtinput/copyright" "$root/LICENSE" ||
  fail "/usr/share/doc/fmtinput/copyright is not the licence"
gzip -dc "$unpacked/usr/share/doc/fmtinput/changelog.gz" | cmp -s - "$root/CHANGELOG.md" ||
  fail "/usr/share/doc/fmtinput/changelog.gz is not CHANGELOG.md compressed"

# Compressed as Debian's policy asks (gzip -9n): the page itself, with
# neither a file name nor a time stamp in the gzip header (flags byte 0,
# modification time 0), so that the same page always packs the same.
for gz in usr/share/man/man1/formatted-input.1.gz usr/share/doc/fmtinput/changelog.gz; do
  [ -f "$unpacked/$gz" ] || continue
  header=$(od -An -tx1 -N8 "$unpacked/$gz" | tr -d ' \n')
  [ "${header:6:10}" = 0000000000 ] || fail "/$gz has a name or a time stamp in its header ($header)"
done
if [ -f "$unpacked/usr/share/man/man1/formatted-input.1.gz" ]; then
  gzip -dc "$unpacked/usr/share/man/man1/formatted-input.1.gz" | cmp -s - "$root/cli/formatted-input.1" ||
    fail "/usr/share/man/man1/formatted-input.1.gz is not cli/formatted-input.1 compressed"
fi
[ ! -e "$unpacked/usr/share/man/man1/formatted-input.1" ] || fail "the man page is not compressed"
# The Maintainer names someone with an address; the description fits a
# library that follows the terminal's size.
[[ $(field Maintainer) =~ ^[^\<\>]+\ \<[^\<\>\ ]+@[^\<\>\ ]+\>$ ]] ||
  fail "Maintainer: \"$(field Maintainer)\" is not a name and an address"
description=$(field Description)
[[ $description != *80x25* && $description != *"80×25"* ]] ||
  fail "the Description still speaks of 80x25"

got=$("$unpacked/usr/bin/formatted-input" --version)
[ "$got" = "formatted-input $version" ] || fail "formatted-input --version says \"$got\""

bash "$here/run.sh" --prefix "$unpacked/usr" "$work/consumer" || fail "the consumer check on the package"

# python3-fmtinput: the module and its stub where Debian's python3 finds
# them, nothing else, Depends on the python3 it was built for; the module
# imports from the unpacked tree.
[ "$(dpkg-deb -f "$python_deb" Package)" = python3-fmtinput ] ||
  fail "the second package is $(dpkg-deb -f "$python_deb" Package)"
[ "$(dpkg-deb -f "$python_deb" Version)" = "$version" ] || fail "python3-fmtinput's Version"
python_depends=$(dpkg-deb -f "$python_deb" Depends)
echo "Depends (python3-fmtinput): $python_depends"
[[ $python_depends == *'python3 (>= '* && $python_depends == *'libutf8proc2 (>= '* ]] ||
  fail "python3-fmtinput's Depends lack python3 or libutf8proc2"
[[ $python_depends != *-dev* ]] || fail "python3-fmtinput depends on development packages"
python_unpacked="$work/unpacked-python"
rm -rf "$python_unpacked"
dpkg-deb -x "$python_deb" "$python_unpacked"
module_files=$(cd "$python_unpacked" && find . -type f | sort)
[[ $module_files == "./usr/lib/python3/dist-packages/fmtinput.cpython-"*".so"$'\n'"./usr/lib/python3/dist-packages/fmtinput.pyi" ]] ||
  fail "python3-fmtinput holds: $module_files"
if command -v /usr/bin/python3 >/dev/null 2>&1; then
  PYTHONPATH="$python_unpacked/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    'import fmtinput; assert fmtinput.prompt.__doc__ and issubclass(fmtinput.Cancelled, fmtinput.Error)' ||
    fail "the packaged module does not import"
fi

# Each package's Depends are packages this machine has (the first of each
# alternative), and both install and purge clean: dpkg into a root of its
# own (the packages have no maintainer scripts), nothing left behind.
for package in "$deb" "$python_deb"; do
  while IFS= read -r needed; do
    name=${needed%% *}
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
      fail "$(basename "$package") depends on $name, which this machine lacks"
  done < <(dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/|.*//; s/^ *//; s/ *$//')
done
dpkg_root="$work/dpkg-root"
rm -rf "$dpkg_root"
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/lib/dpkg/triggers"
touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
in_root() { dpkg --root="$dpkg_root" --log=/dev/null --force-depends --force-script-chrootless "$@"; }
if in_root -i "$deb" "$python_deb" >"$work/dpkg.log" 2>&1; then
  for name in fmtinput python3-fmtinput; do
    dpkg --root="$dpkg_root" -s "$name" 2>/dev/null | grep -q '^Status: install ok installed' ||
      fail "$name is not installed after dpkg -i"
  done
  [ -x "$dpkg_root/usr/bin/formatted-input" ] || fail "dpkg -i left no /usr/bin/formatted-input"
  in_root --purge python3-fmtinput fmtinput >>"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed (see $work/dpkg.log)"
  left=$(find "$dpkg_root" -mindepth 1 -not -path "$dpkg_root/var" -not -path "$dpkg_root/var/lib" \
    -not -path "$dpkg_root/var/lib/dpkg" -not -path "$dpkg_root/var/lib/dpkg/*")
  [ -z "$left" ] || fail "dpkg --purge left: $left"
else
  fail "dpkg -i of both packages failed (see $work/dpkg.log)"
fi

if [ "$failures" -gt 0 ]; then
  echo "package check: $failures failures" >&2
  exit 1
fi
echo "package check: ok"
