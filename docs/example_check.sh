#!/usr/bin/env bash
# The documentation's programs. Every complete program (a ```cpp block that
# holds "int main(") of README.md and docs/*.md must compile without a
# warning under -Wall -Wextra -Werror with each compiler given (GCC and
# Clang, so that a designated initializer leaving members out, which GCC 12
# warns about when a member has no default, or anything else one of them
# flags, fails here). A block after a line "<!-- example: PATH -->" must be
# PATH's text from its first #include on (an example program the tests run);
# the one between docs/api.md's "form example" markers must be the program in
# the comment at the top of include/fmtinput/form/form.h.
# tests/designated_initializers.cpp, which makes every public aggregate with
# a designated initializer naming one member, is compiled the same way.
#   example_check.sh SOURCE_ROOT GENERATED_INCLUDE_DIR COMPILER...
set -euo pipefail
root=$1
generated=$2
shift 2

work=$(mktemp -d "${TMPDIR:-/tmp}/fi-example.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# The lines between the markers, less the code fence.
sed -n '/^<!-- form example: begin -->$/,/^<!-- form example: end -->$/p' "$root/docs/api.md" |
  sed '1d;$d' | sed '1{/^```cpp$/d};${/^```$/d}' >"$work/docs.cpp"
# The header's indented block from its first #include: "//   " taken off,
# "//" alone a blank line, the empty lines after it dropped.
awk '
  !started && /^\/\/   #include/ { started = 1 }
  started && !/^\/\/(   .*)?$/ { exit }
  started { if (!sub(/^\/\/   /, "")) sub(/^\/\//, ""); print }' "$root/include/fmtinput/form/form.h" |
  sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/header.cpp"

lines=$(wc -l <"$work/docs.cpp")
if [ "$lines" -lt 10 ]; then
  echo "FAIL: docs/api.md: no form example between the markers ($lines lines)" >&2
  exit 1
fi
if ! diff -u --label docs/api.md "$work/docs.cpp" --label form.h "$work/header.cpp"; then
  echo "FAIL: the example at the top of form.h is not the one in docs/api.md" >&2
  status=1
fi

# Every ```cpp block of the pages, one file each: NAME.LINE.cpp, with the
# PATH it stands for (from the marker line before it) in NAME.LINE.path.
pages=("$root/README.md" "$root"/docs/*.md)
for page in "${pages[@]}"; do
  name=$(basename "$page" .md)
  awk -v out="$work/$name" '
    /^<!-- example: .* -->$/ { path = $3; next }
    !inside && /^```cpp$/ { inside = 1; file = out "." NR ".cpp"; printf "" > file;
                            if (path != "") print path > (out "." NR ".path"); next }
    inside && /^```$/ { inside = 0; close(file); path = ""; next }
    inside { print > file; next }
    { if ($0 != "") path = "" }' "$page"
done

programs=()
for block in "$work"/*.*.cpp; do
  [ -e "$block" ] || continue
  where=$(basename "$block" .cpp)
  where="${where%.*}.md:${where##*.}"
  if [ -e "${block%.cpp}.path" ]; then
    path=$(cat "${block%.cpp}.path")
    if [ ! -f "$root/$path" ]; then
      echo "FAIL: $where: the example $path does not exist" >&2
      status=1
    elif ! diff -u --label "$where" "$block" --label "$path" \
           <(sed -n '/^#include/,$p' "$root/$path"); then
      echo "FAIL: $where is not $path" >&2
      status=1
    fi
  fi
  if grep -q 'int main(' "$block"; then programs+=("$block"); fi
done
# Every public aggregate with a designated initializer that leaves members out.
programs+=("$root/tests/designated_initializers.cpp")
if [ "${#programs[@]}" -lt 3 ]; then
  echo "FAIL: fewer than two complete programs found in README.md and docs/" >&2
  exit 1
fi

for compiler in "$@"; do
  if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "$compiler is not installed: not compiled with it"
    continue
  fi
  for program in "${programs[@]}"; do
    where=$(basename "$program" .cpp)
    case $program in
      "$root"/*) where=${program#"$root/"} ;;
      *) where="${where%.*}.md:${where##*.}" ;;
    esac
    if "$compiler" -std=c++20 -Wall -Wextra -Werror -I"$root/include" -I"$generated" \
         -c "$program" -o "$work/example.o"; then
      echo "$compiler: $where compiles without warnings"
    else
      echo "FAIL: $where does not compile cleanly with $compiler" >&2
      status=1
    fi
  done
done
exit "$status"
