# fish completion for formatted-input
# SPDX-License-Identifier: MIT
#
# The options are those of `formatted-input --help`; the completion test
# compares the two.

complete -c formatted-input -f
complete -c formatted-input -s h -l help -d 'Print the help and exit'
complete -c formatted-input -l version -d 'Print the version and exit'

# One field, or a form: --format and its companions exclude --field.
complete -c formatted-input -l format -x -n "not __fish_seen_argument -l field" -d 'One field with this format'
complete -c formatted-input -l value -x -n "not __fish_seen_argument -l field" -d 'Its default value'
complete -c formatted-input -l prompt -x -n "not __fish_seen_argument -l field" -d 'Text drawn before it'
complete -c formatted-input -l name -x -n "not __fish_seen_argument -l field" -d 'Its name for --output shell and json'
complete -c formatted-input -l field -x -n "not __fish_seen_argument -l format -l value -l prompt -l name" -d 'A field of a form: NAME LABEL FORMAT [VALUE]'
complete -c formatted-input -l choice -x -n "not __fish_seen_argument -l format -l value -l prompt -l name" -d 'A choice field of a form: NAME LABEL CHOICES [VALUE]'
complete -c formatted-input -l form -r -F -n "not __fish_seen_argument -l format -l value -l prompt -l name -l field -l choice" -d 'Read the fields and options from a JSON file'

complete -c formatted-input -l upper -d 'Store typed letters in upper case'
complete -c formatted-input -l lower -d 'Store typed letters in lower case'
complete -c formatted-input -l required -d 'Refuse to submit an empty field'
complete -c formatted-input -l complete -d 'Refuse to submit a field with a position not filled'
complete -c formatted-input -l secret -d "Draw the field's characters as the secret character (a PIN)"
complete -c formatted-input -l digits-only -d 'Digit positions take only digits up to their limit'
complete -c formatted-input -l backspace-everywhere -d 'Backspace clears at every kind of position'
complete -c formatted-input -l decimal-point-jumps -d "'.' moves to the first place after the point"
complete -c formatted-input -l date -x -a 'DMY MDY YMD' -d 'Refuse a value that is not a date that exists'
complete -c formatted-input -l range -x -d 'Refuse a value that is not a number in MIN..MAX'
complete -c formatted-input -l pattern -x -d 'Refuse a value the extended regular expression does not match'
complete -c formatted-input -l check -x -d 'Refuse a value for which sh -c COMMAND fails'
complete -c formatted-input -l message -x -d 'The message of --date, --range and --pattern'
complete -c formatted-input -l text -x -d 'A free-text field of N positions'
complete -c formatted-input -l overtype -d 'Open in overtype mode, End to the last position'
complete -c formatted-input -l number -x -d 'A number field of SPEC such as -9,999,999.99'
complete -c formatted-input -l choices -x -d 'A field that holds one of the choices a|b|c'
complete -c formatted-input -l width -x -d 'Show at most N columns of the field, a longer one scrolling'

complete -c formatted-input -l output -x -a "lines\t'One value a line' shell\t\"NAME='value' lines\" json\t'One JSON object'" -d 'How the values are printed'
complete -c formatted-input -l formatted -d 'Print the fields as shown, laid into their formats'
complete -c formatted-input -l full-screen -d 'Draw on the whole terminal, not inline'
complete -c formatted-input -l accessible -d 'Ask a line at a time, no cursor moves or colour'
complete -c formatted-input -l header -x -d 'Text drawn above the fields'
complete -c formatted-input -l no-help -d "Leave out the row of the keys' help"
complete -c formatted-input -l output-fd -x -d 'Write the result to descriptor N, not stdout'
complete -c formatted-input -l secret-char -x -d 'The character --secret fields are drawn with'
complete -c formatted-input -l timeout -x -d 'End with status 124 after SECONDS without a key'
complete -c formatted-input -l timeout-submits -d 'When the timeout passes, submit the fields if they pass every rule'
