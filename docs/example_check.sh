#!/usr/bin/env bash
# The forms example: the program in docs/api.md (between its "form example"
# markers) must be the one in the comment at the top of
# include/fmtinput/form/form.h, and must compile without a warning under
# -Wall -Wextra -Werror with each compiler given (GCC and Clang, so that a
# designated initializer leaving members out, which GCC 12 warns about, or
# anything else one of them flags, fails here).
#   example_check.sh SOURCE_ROOT GENERATED_INCLUDE_DIR COMPILER...
set -euo pipefail
root=$1
generated=$2
shift 2

work=$(mktemp -d "${TMPDIR:-/tmp}/fi-example.XXXXXX")
trap 'rm -rf "$work"' EXIT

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
  exit 1
fi

status=0
for compiler in "$@"; do
  if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "$compiler is not installed: not compiled with it"
    continue
  fi
  if "$compiler" -std=c++20 -Wall -Wextra -Werror -I"$root/include" -I"$generated" \
       -c "$work/docs.cpp" -o "$work/example.o"; then
    echo "$compiler: the form example compiles without warnings"
  else
    echo "FAIL: the form example does not compile cleanly with $compiler" >&2
    status=1
  fi
done
exit "$status"
