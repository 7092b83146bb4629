# bash completion for vazere, the command-line companion of Vazere Cleaner.
# Needs no other completion library: it is read by bash-completion when that is installed, and may
# also be sourced on its own.

_vazere() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[1]}
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "scan remove" -- "$cur")
        fi
        return 0
    fi

    local i options_ended=
    for ((i = 2; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && options_ended=1 && break
    done

    case $command in
    scan)
        # The value of an option: after "--mode " or "--mode=", which bash splits at the "="
        # unless COMP_WORDBREAKS lacks it.
        local option= prefix=
        if [[ -z $options_ended ]]; then
            if [[ $cur == = ]]; then
                option=$prev cur=
            elif [[ $prev == = ]] && ((COMP_CWORD >= 3)); then
                option=${COMP_WORDS[COMP_CWORD - 2]}
            elif [[ $cur == --*=* ]]; then
                option=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
            else
                option=$prev
            fi
        fi
        case $option in
        --mode)
            mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "ai npm all" -- "$cur")
            return 0
            ;;
        --sort)
            mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "size" -- "$cur")
            return 0
            ;;
        --threads | --older-than | --min-size)
            return 0 # a number of the user's
            ;;
        esac
        if [[ -z $options_ended && $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--mode --threads --json --sort --older-than --min-size --help --" \
                -- "$cur")
            return 0
        fi
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        ;;
    remove)
        if [[ -z $options_ended && $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --" -- "$cur")
            return 0
        fi
        # A removal takes single entries as well as folders.
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
    esac
    return 0
}

complete -F _vazere vazere
