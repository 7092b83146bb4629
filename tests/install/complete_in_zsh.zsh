# Loads the completions of the folder $1 into an interactive zsh on a terminal of its own (compinit
# keeps its dump in the folder $2), types the line $3 and asks for the list of choices; prints the
# candidates that the completion functions hand to compadd, one per line. Those the helpers collect
# for themselves (-O, -A, -D) are not offered.
#
#   zsh -f complete_in_zsh.zsh FOLDER SCRATCH LINE

zmodload zsh/zpty || exit 3
zpty shell 'zsh -f -i' || exit 3
zpty -w shell "PS1='' PS2='' RPS1=''; unsetopt zle_bracketed_paste 2>/dev/null"
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)2}/zcompdump"
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a offered; builtin compadd -A offered "$@"
  (( $#offered )) && print -rl -- "" "<offered>"${^offered}
  builtin compadd "$@"
}'
zpty -w shell 'bindkey "^I" list-choices; print -- "<ready>"'
zpty -r shell out '*<ready>*<ready>*' || exit 4
zpty -n -w shell "$3"$'\t'
zpty -w shell $'\C-u'"print -- '<end>'"
zpty -r shell out '*<end>*<end>*' || exit 5
zpty -d shell
print -r -- "${out//$'\r'/}" | sed -n 's/^<offered>//p' | sort -u
