# Completes one command line in an interactive zsh on a pseudo-terminal
# (zsh/zpty), with the completion file's folder first in fpath, and prints
# what the terminal showed meanwhile: the candidates listed, or the line as
# completed. For completion_test.sh.
#   zsh -f zsh_complete.zsh FOLDER 'formatted-input --output '
zmodload zsh/zpty || exit 2
zpty shell zsh -f -i
zpty -w shell "PS1='zpty%% '; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D; formatted-input() { :; }"
# The shell is ready once it has run a command typed after the set-up (the
# word is quoted on the line so that only the command's output matches)
# and the line editor has drawn the next prompt: only then is the terminal
# in the editor's raw mode. Typed before, the line would be taken by the
# terminal's own line editing (its Ctrl+U erasing it before zsh saw the
# Tab), as on a loaded machine it sometimes was.
zpty -w shell 'echo RE""ADY'
zpty -r shell setup '*READY*zpty% '
zpty -w -n shell "$2"$'\t'
# Ctrl+U drops the line, and the next command's output marks the end of
# what the completion drew.
zpty -w -n shell $'\x15'
zpty -w shell 'echo DO""NE'
zpty -r shell shown '*DONE*'
zpty -d shell
print -r -- "$shown" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\x1b[=>]//g' | tr -d '\r'
