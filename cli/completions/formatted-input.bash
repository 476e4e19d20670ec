# bash completion for formatted-input                      -*- shell-script -*-
# SPDX-License-Identifier: MIT
#
# The options are those of `formatted-input --help`; the completion test
# compares the two, so an option added to the command must be added here.

_formatted_input() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null 2>&1; then
    # bash-completion's helper: it also splits --output=VALUE at the '='.
    _init_completion -s || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    # bash splits --output=VALUE into three words: --output, '=' and VALUE.
    if [[ $cur == = ]]; then
      cur=""
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
      prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
  fi

  # The words after the last --field (--choice) are its NAME LABEL FORMAT
  # (CHOICES) [VALUE]: free text, nothing to offer until the three are given.
  local i
  for ((i = cword - 1; i > 0 && i >= cword - 3; i--)); do
    if [[ ${words[i]} == --field || ${words[i]} == --choice ]]; then
      COMPREPLY=()
      return
    fi
  done

  case $prev in
    --output)
      mapfile -t COMPREPLY < <(compgen -W 'lines shell json' -- "$cur")
      return
      ;;
    --date)
      mapfile -t COMPREPLY < <(compgen -W 'DMY MDY YMD' -- "$cur")
      return
      ;;
    --format | --value | --prompt | --name | --range | --pattern | --message | --check | --header | --output-fd | \
      --secret-char | --timeout | --text | --number | --choices | --width)
      COMPREPLY=()
      return
      ;;
    --form)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    -h | --help | --version)
      COMPREPLY=()
      return
      ;;
  esac

  # --format and its companions describe one field; --field a form: once
  # one kind is on the line, the other is not offered.
  local single='--format --value --prompt --name'
  local field_opts='--upper --lower --required --complete --secret --digits-only
    --backspace-everywhere --decimal-point-jumps --date --range --pattern --check --message --text --overtype
    --number --choices --width'
  local common='--output --output-fd --formatted --full-screen --accessible --header --no-help
    --secret-char --timeout --timeout-submits'
  local offer="$field_opts $common"
  local word has_field=0 has_single=0
  for word in "${words[@]:1:cword-1}"; do
    case $word in
      --field | --choice) has_field=1 ;;
      --format | --value | --prompt | --name | --format=* | --value=* | --prompt=* | --name=*)
        has_single=1 ;;
    esac
  done
  ((has_field)) || offer="$single $offer"
  ((has_single)) || offer="--field --choice $offer"
  ((has_field || has_single)) || offer="--form $offer"
  ((cword == 1)) && offer="-h --help --version $offer"
  mapfile -t COMPREPLY < <(compgen -W "$offer" -- "$cur")
}
complete -F _formatted_input formatted-input
