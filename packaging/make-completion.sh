#!/usr/bin/env bash
# Writes the bash completion of tormix-cli to OUTPUT from what the built program says: its
# commands, each command's options and argument, and the device table's names. Options
# whose value is a FILE complete file names; a DEVICE argument completes device names.
#   make-completion.sh TORMIX_CLI FUNCTIONS OUTPUT
set -euo pipefail
cli=$1 functions=$2 output=$3

# "  -o, --output FILE   ..." or "      --save   ..." -> "-o|--output|FILE" or "|--save|".
option_lines() {
    sed -nE 's/^ +((-[a-zA-Z]), )?(--[a-z][a-z-]*)( ([A-Z][A-Za-z.]*))?( .*)?$/\2|\3|\5/p'
}
kind_of() {
    case $1 in
        "") echo "" ;;
        FILE*) echo file ;;
        *) echo value ;;
    esac
}

commands=$("$cli" --help | sed -nE 's/^  ([a-z][a-z-]*)( .*)?$/\1/p')
[[ -n $commands ]] || { echo "make-completion.sh: $cli --help lists no commands" >&2; exit 1; }
# --help and --version stand alone; each command's own --help is added to its options.
common=$("$cli" --help | sed -n '/^Common options:/,/^$/p' | option_lines | grep -v -e '|--help|' -e '|--version|')
devices=$("$cli" devices --group "All Devices" --names)
[[ -n $devices ]] || { echo "make-completion.sh: $cli lists no devices" >&2; exit 1; }

declare -A values=() positional=()
{
    echo "# bash completion for tormix-cli, made by packaging/make-completion.sh from the program's own"
    echo "# help and device table; not to be edited."
    echo "_tormix_cli_commands=$(printf '%q' "$(echo $commands)")"
    echo "declare -gA _tormix_cli_options=("
    for command in $commands; do
        help=$("$cli" help "$command")
        words=()
        while IFS='|' read -r short long value; do
            words+=($short $long)
            for each in $short $long; do values[$each]=$(kind_of "$value"); done
        done < <(option_lines <<<"$help"; echo "$common")
        echo "    [$command]=$(printf '%q' "${words[*]} --help")"
        argument=$(head -n1 <<<"$help" | awk '{print $3}')
        case $argument in
            DEVICE) positional[$command]=device ;;
            FILE*) positional[$command]=file ;;
        esac
    done
    echo ")"
    echo "declare -gA _tormix_cli_values=("
    for option in "${!values[@]}"; do
        if [[ -n ${values[$option]} ]]; then echo "    [$option]=${values[$option]}"; fi
    done | sort
    echo ")"
    echo "declare -gA _tormix_cli_positional=("
    for command in "${!positional[@]}"; do echo "    [$command]=${positional[$command]}"; done | sort
    echo ")"
    echo "_tormix_cli_devices=$(printf '%q' "$devices")"
    echo
    cat "$functions"
} >"$output.new"
mv "$output.new" "$output"
