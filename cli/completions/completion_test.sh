#!/usr/bin/env bash
# The shell completions of formatted-input, checked against the command.
#   completion_test.sh bash|zsh|fish FORMATTED_INPUT
# Every shell: the completion file names every option of `formatted-input
# --help`, and no option the command does not have. bash: the completion
# function is called as bash calls it (COMP_WORDS, COMP_CWORD) on a table of
# command lines, with bash-completion's helpers and without them. fish: the
# same table through `complete -C`. zsh: the file's syntax (zsh -n), and a
# table of its own (zsh lists and completes differently) completed by an
# interactive zsh on a pseudo-terminal (zsh_complete.zsh).
# Exit status 77 (a skip for ctest) when the shell is not installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
kind=$1
program=$2

case $kind in
  bash) file="$here/formatted-input.bash" ;;
  zsh) file="$here/_formatted-input" ;;
  fish) file="$here/formatted-input.fish" ;;
  *) echo "completion_test: unknown shell $kind" >&2; exit 2 ;;
esac
if ! command -v "$kind" >/dev/null 2>&1; then
  echo "SKIPPED: $kind is not installed (Debian package $kind); its completion is not checked"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The options, as --help lists them and as the file names them.
mapfile -t options < <("$program" --help | grep -oE '^  (-h,)?--[a-z-]+' | sed 's/^  //; s/^-h,//' | sort -u)
[ ${#options[@]} -ge 10 ] || fail "only ${#options[@]} options found in $program --help"
for option in "${options[@]}"; do
  grep -qE -- "(^|[^a-z-])${option}([^a-z-]|\$)|-l ${option#--}( |\$)" "$file" ||
    fail "$kind: $option is not completed"
done
mapfile -t named < <(grep -oE -- '(^|[^a-z-])--[a-z][a-z-]*|-l [a-z][a-z-]*' "$file" |
  sed -E 's/^[^-]//; s/^-l /--/' | sort -u)
for option in "${named[@]}"; do
  # Not printf | grep -q: grep may leave before printf has written all, and
  # printf's SIGPIPE would fail the pipeline (pipefail) on an option found.
  grep -qxF -- "$option" < <(printf '%s\n' "${options[@]}") ||
    fail "$kind: completes $option, which formatted-input does not have"
done


# The command lines and what completing their last word offers, sorted; an
# empty offer is "" (free text: a format, a label, a value). A line ending
# in a space completes a new, empty word.
cases=(
  "--out|--output --output-fd"
  "--output-fd |"
  "--output |json lines shell"
  "--output s|shell"
  "--output=j|json"
  "--he|--header --help"
  "--header |"
  "--f|--field --form --format --formatted --full-screen"
  "--format |"
  "--format 999 --f|--format --formatted --full-screen"
  "--prompt 'Phone: ' --format 999 --n|--name --no-help --number"
  "--field |"
  "--field a 'A:' |"
  "--field a 'A:' 999 --dig|--digits-only"
  "--field a 'A:' 999 --f|--field --formatted --full-screen"
  "--field a 'A:' 999 --required --output |json lines shell"
  "--required --c|--check --choice --choices --complete"
  "--field a 'A:' 999 --choice |"
  "--choice c 'C:' |"
  "--choices |"
  "--number |"
  "--field a 'A:' 99/99/9999 --da|--date"
  "--date |DMY MDY YMD"
  "--date M|MDY"
  "--range |"
  "--pattern |"
  "--message |"
  "--check |"
  "--field a 'A:' 9999 --sec|--secret --secret-char"
  "--secret-char |"
  "--ti|--timeout --timeout-submits"
  "--timeout |"
  "--te|--text"
  "--text |"
  "--field a 'A:' '' --text 40 --wi|--width"
  "--width |"
)

# complete_bash LINE [helpers]: what the completion function offers for
# formatted-input LINE, words split as bash splits them (an '=' stands alone).
complete_bash() {
  local line="formatted-input $1" helpers=${2:-}
  bash --norc --noprofile -c '
    set -u
    if [ -n "$2" ]; then
      . /usr/share/bash-completion/bash_completion
    fi
    . "$1"
    eval "words=($3)"
    [[ $3 == *" " ]] && words+=("")
    COMP_WORDS=()
    for w in "${words[@]}"; do
      if [[ $w == *=* ]]; then COMP_WORDS+=("${w%%=*}" "=" "${w#*=}"); else COMP_WORDS+=("$w"); fi
    done
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$3
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _formatted_input formatted-input "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sed "/^\$/d" | sort | tr "\n" " "' \
    complete_bash "$file" "$helpers" "$line"
}

# complete_fish LINE: the same through fish, which offers --output=json
# where bash offers json after the '=': the option's part is dropped.
complete_fish() {
  fish --no-config -c 'source $argv[1]; complete -C"$argv[2]"' "$file" "formatted-input $1" |
    cut -f1 | sed -E 's/^--[a-z-]+=//' | sort | tr '\n' ' '
}

# What zsh shows for each line: every word listed must appear, every word
# after a '!' must not. What the candidates share is put on the line
# (--out becomes --output, the start of --output and --output-fd), several
# left after that are listed with their descriptions.
zsh_cases=(
  "--output |json lines shell|!--format"
  "--out|--output"
  "--output|--output --output-fd"
  "--output=|json lines shell"
  "--output-|--output-fd"
  "--f|--field --format --formatted --full-screen"
  "--field a 'A:' 999 --dig|--digits-only"
  "--field a 'A:' 999 --f|--formatted --full-screen|!--format"
  "--format 999 --fi||!--field"
  "--he|--header --help"
  "--sec|--secret"
  "--secret|--secret --secret-char"
)

check_zsh() {
  local entry line present absent shown word
  for entry in "${zsh_cases[@]}"; do
    IFS='|' read -r line present absent <<<"$entry"
    if ! shown=$(timeout 60 zsh -f "$here/zsh_complete.zsh" "$here" "formatted-input $line"); then
      fail "zsh: formatted-input $line<TAB>: the interactive zsh did not answer"
      continue
    fi
    # Whole words: --format is not the start of --formatted.
    for word in $present; do
      grep -qE -- "(^|[^a-z-])$word(\$|[^a-z-])" <<<"$shown" ||
        fail "zsh: formatted-input $line<TAB> does not offer $word: $shown"
    done
    for word in $absent; do
      grep -qE -- "(^|[^a-z-])${word#!}(\$|[^a-z-])" <<<"$shown" &&
        fail "zsh: formatted-input $line<TAB> offers ${word#!}: $shown"
    done
  done
}

check_cases() {
  local how=$1 entry line expected got
  for entry in "${cases[@]}"; do
    line=${entry%%|*}
    expected=${entry#*|}
    case $how in
      bash) got=$(complete_bash "$line") ;;
      bash-completion) got=$(complete_bash "$line" helpers) ;;
      fish) got=$(complete_fish "$line") ;;
    esac
    got=${got% }
    [ "$got" = "$expected" ] || fail "$how: formatted-input $line<TAB> offers \"$got\", expected \"$expected\""
  done
}

case $kind in
  bash)
    check_cases bash
    if [ -f /usr/share/bash-completion/bash_completion ]; then
      check_cases bash-completion
    else
      echo "bash-completion is not installed: checked without its helpers only"
    fi
    ;;
  fish)
    fish -n "$file" || fail "fish -n $file"
    check_cases fish
    ;;
  zsh)
    zsh -n "$file" || fail "zsh -n $file"
    check_zsh
    ;;
esac

if [ "$failures" -gt 0 ]; then
  echo "completion_test $kind: $failures failures" >&2
  exit 1
fi
echo "completion_test $kind: ok"
