#!/usr/bin/env bash
# Checks that the C++ files git tracks are laid out as clang-format (with the
# project's .clang-format) would lay them out; fails on any that differ and
# shows how.
#   scripts/format-check.sh                 every tracked C++ file
#   scripts/format-check.sh --base REF      only the files changed since the
#                                           merge base with REF (commits and
#                                           uncommitted changes alike)
#   scripts/format-check.sh --apply [...]   rewrite the files instead of
#                                           checking them
#   scripts/format-check.sh [...] FILE...   only these files
# Installs clang-format with apt-get when it is missing (see deps.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/deps.sh"

usage() {
  sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

base=""
apply=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --base) [ $# -ge 2 ] || usage; base=$2; shift 2 ;;
    --base=*) base=${1#--base=}; shift ;;
    --apply) apply=1; shift ;;
    -h|--help) usage ;;
    --) shift; files+=("$@"); break ;;
    -*) echo "format-check: unknown option $1" >&2; usage ;;
    *) files+=("$1"); shift ;;
  esac
done

need_packages clang-format
# Debian's clang-format 14 is the one the configuration is written for; other
# versions break some lines differently.
formatter=clang-format
command -v clang-format-14 >/dev/null 2>&1 && formatter=clang-format-14

cd "$root"
patterns=('*.cpp' '*.cc' '*.h' '*.hpp')
if [ ${#files[@]} -eq 0 ]; then
  if [ -n "$base" ]; then
    since=$(git merge-base "$base" HEAD)
    mapfile -t files < <(git diff --name-only --diff-filter=d "$since" -- "${patterns[@]}")
  else
    mapfile -t files < <(git ls-files -- "${patterns[@]}")
  fi
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format-check: no C++ files to check"
  exit 0
fi

if [ "$apply" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "$(nproc)" "$formatter" -i --style=file
  echo "format-check: formatted ${#files[@]} files with $("$formatter" --version)"
  exit 0
fi

bad=()
lines=0
for file in "${files[@]}"; do
  if ! changes=$("$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -); then
    bad+=("$file")
    printf '%s\n' "$changes"
    lines=$((lines + $(printf '%s\n' "$changes" | tail -n +3 | grep -c '^[-+]' || true)))
  fi
done

if [ ${#bad[@]} -gt 0 ]; then
  echo
  echo "format-check: ${#bad[@]} of ${#files[@]} files differ from $("$formatter" --version) ($lines lines):"
  printf '  %s\n' "${bad[@]}"
  echo "Run scripts/format-check.sh --apply${base:+ --base $base} to format them."
  exit 1
fi
echo "format-check: ${#files[@]} files formatted as clang-format lays them out"
