# Completes a command line as an interactive zsh does at a Tab, with the
# completions in the folder given first on fpath, and prints every match
# offered, one a line:
#   zsh -f zsh_complete.zsh FOLDER 'zwirnel-report --'
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
zpty -w shell 'PROMPT=; RPROMPT=; unsetopt zle_bracketed_paste'
# Every match that a completion function adds is printed as it is added.
zpty -w shell 'compadd() { builtin compadd -O __hits "$@"; print -rl -- "<hit>"${^__hits}; builtin compadd "$@"; }'
zpty -w shell "$2"$'\t'
zpty -w shell $'\C-u''print -r -- "<""done>"'$'\n'
cr=$'\r'
while zpty -r shell line; do
  line=${line//$cr}
  [[ $line == *'<done>'* ]] && break
  [[ $line == *'<hit>'?* && $line != *'"<hit>"'* ]] && print -r -- "${line#*<hit>}"
done
zpty -d shell
