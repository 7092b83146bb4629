# Loads the completion file $1 as bash-completion does, then completes the words $2... as bash would
# have split the line, the last being the word under the cursor; prints one candidate per line.
#
#   bash --norc --noprofile complete_in_bash.sh FILE WORD...

source "$1" || exit 3
shift
registered=$(complete -p vazere) || exit 4
function=${registered##* -F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function" vazere "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
