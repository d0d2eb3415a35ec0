# The completion itself; the lists above it come from the program.

# The completions of `cur` among the lines of `list`, quoted for the command line, so that
# a device name with a space ("93C46 x16") stays one word.
_tormix_cli_among()
{
    local list=$1 cur=$2 word
    cur=${cur//\\/}
    cur=${cur#[\'\"]}
    while IFS= read -r word; do
        [[ -n $word && $word == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$word")")
    done <<<"$list"
}

_tormix_cli()
{
    local cur prev words cword
    _init_completion || return

    local command=${words[1]}
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$_tormix_cli_commands --help --version" -- "$cur"))
        return
    fi
    if [[ $command == help ]]; then
        ((cword == 2)) && COMPREPLY=($(compgen -W "$_tormix_cli_commands --all" -- "$cur"))
        return
    fi

    case ${_tormix_cli_values[$prev]-} in
        file)
            _filedir
            return
            ;;
        value)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${_tormix_cli_options[$command]-}" -- "$cur"))
        return
    fi

    # The positional word: the first one after the command that is no option or its value.
    local i positional=0
    for ((i = 2; i < cword; i++)); do
        if [[ ${words[i]} == -* ]]; then
            [[ ${_tormix_cli_values[${words[i]}]-} ]] && ((i++))
        else
            ((positional++))
        fi
    done
    ((positional == 0)) || return
    case ${_tormix_cli_positional[$command]-} in
        device) _tormix_cli_among "$_tormix_cli_devices" "$cur" ;;
        file) _filedir ;;
    esac
}
complete -F _tormix_cli tormix-cli
