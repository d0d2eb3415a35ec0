#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a user of the installed
# program would meet it:
#   installed.sh BUILD_DIR WITH_QT layout      every file where the layout says, and the
#                                              installed tormix-cli runs on the bench from there
#   installed.sh BUILD_DIR WITH_QT completion  the bash completion completes a command, an
#                                              option, a device name and a file
#   installed.sh BUILD_DIR WITH_QT manual      the manual page has a section for every command
#                                              that --help lists
set -euo pipefail
build=$1 with_qt=$2 check=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing; scripts/setup.sh installs it"; }
need cmake

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
# The installed programs keep their settings and the bench's chips in this home, not the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
cli=$prefix/bin/tormix-cli

check_layout() {
    local files=(bin/tormix-cli lib/tormix/tormixio.so share/man/man1/tormix-cli.1.gz
                 share/bash-completion/completions/tormix-cli
                 share/doc/tormix/README.md share/doc/tormix/copyright share/doc/tormix/changelog.gz)
    if [[ $with_qt == ON ]]; then
        files+=(bin/tormix share/tormix/tormix23.html share/man/man1/tormix.1.gz
                share/applications/tormix.desktop share/mime/packages/tormix.xml
                share/icons/hicolor/scalable/apps/tormix.svg
                share/icons/hicolor/48x48/apps/tormix.png share/icons/hicolor/256x256/apps/tormix.png)
    fi
    local file
    for file in "${files[@]}"; do [[ -f $prefix/$file ]] || fail "$file is not installed"; done
    [[ ! -e $prefix/bin/tormixio.so ]] || fail "the driver module lies in bin/"

    [[ $("$cli" --version) == "tormix-cli "* ]] || fail "tormix-cli --version"
    local devices bench
    devices=$("$cli" devices)
    grep -q ' 24C02 ' <<<"$devices" || fail "the installed tormix-cli devices lists no 24C02"
    bench=$("$cli" bench)
    grep -qx "Driver file: $prefix/lib/tormix/tormixio.so" <<<"$bench" ||
        fail "the installed tormix-cli did not load the driver from lib/tormix: $bench"
    "$cli" read 24C02 -o "$work/read.bin" --chip-image "$work/chip.bin" >"$work/read.out" 2>"$work/read.err" ||
        fail "a read on the bench from the installed paths: $(cat "$work/read.err")"
    [[ $(stat -c %s "$work/read.bin") == 256 ]] || fail "the read image is not 256 bytes"

    if [[ $with_qt == ON ]]; then
        need desktop-file-validate
        need xmllint
        need file
        [[ $(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tormix" --version) == "tormix "* ]] ||
            fail "tormix --version"
        desktop-file-validate "$prefix/share/applications/tormix.desktop" || fail "desktop-file-validate"
        # Every file type the entry claims is one the installed MIME package defines.
        local type types
        types=$(sed -n 's/^MimeType=//p' "$prefix/share/applications/tormix.desktop" | tr ';' ' ')
        [[ -n $types ]] || fail "the desktop entry names no file types"
        for type in $types; do
            xmllint --xpath "//*[local-name()='mime-type'][@type='$type']" "$prefix/share/mime/packages/tormix.xml" \
                >/dev/null 2>&1 || fail "the desktop entry claims $type, which tormix.xml does not define"
        done
        local size
        for size in 48 256; do
            file "$prefix/share/icons/hicolor/${size}x${size}/apps/tormix.png" | grep -q "PNG image data, $size x $size" ||
                fail "the ${size} px icon is not ${size} x ${size}"
        done
    fi
}

# What bash offers after `words`, the last of them being completed, as one line per offer.
complete_words() {
    bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        complete -p tormix-cli >/dev/null || exit 3
        COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
        _tormix_cli
        printf "%s\n" "${COMPREPLY[@]}"' completion "$prefix/share/bash-completion/completions/tormix-cli" "$@"
}

expect_offer() {
    local offer=$1 offers; shift
    # Captured first: grep -q stops reading at a match, which would fail the pipeline.
    offers=$(complete_words "$@")
    grep -qxF -- "$offer" <<<"$offers" || fail "'$*' does not offer '$offer' but: $(tr '\n' ' ' <<<"$offers")"
}

check_completion() {
    need bash
    [[ -f /usr/share/bash-completion/bash_completion ]] || fail "bash-completion is missing; scripts/setup.sh installs it"
    expect_offer program tormix-cli pro
    expect_offer --chip-image tormix-cli read 24C02 --chip
    expect_offer 24C02 tormix-cli read 24C0
    expect_offer '93C46\ x16' tormix-cli verify '93C46\ x'
    expect_offer 24C16 tormix-cli blank --start 0 24C1
    touch "$work/image-to-pick.bin"
    expect_offer "$work/image-to-pick.bin" tormix-cli program 24C02 -i "$work/image-to"
    # After the device nothing more is a device; a command's options stay its own.
    [[ -z $(complete_words tormix-cli read 24C02 24C) ]] || fail "a second device is offered"
    [[ -z $(complete_words tormix-cli devices --chip) ]] || fail "devices offers read's --chip"
    # Every device the table lists is offered.
    local listed offered
    listed=$("$cli" devices --group "All Devices" --names | wc -l)
    offered=$(complete_words tormix-cli read '' | wc -l)
    [[ $listed == "$offered" ]] || fail "$offered devices offered, the table has $listed"
}

check_manual() {
    need man
    local page=$prefix/share/man/man1/tormix-cli.1.gz text command
    text=$(MANWIDTH=200 man -l "$page" 2>"$work/man.err")
    [[ ! -s $work/man.err ]] || fail "man -l $page warns: $(cat "$work/man.err")"
    local commands
    commands=$("$cli" --help | sed -nE 's/^  ([a-z][a-z-]*)( .*)?$/\1/p')
    [[ -n $commands ]] || fail "tormix-cli --help lists no commands"
    for command in $commands; do
        grep -qE "^ +tormix-cli $command( .*)?:$" <<<"$text" || fail "the manual page has no section for $command"
        "$cli" help "$command" | sed -nE 's/^ +(-[a-z], )?(--[a-z-]+).*/\2/p' | while read -r option; do
            grep -qF -- "$option" <<<"$text" || fail "the manual page does not name $command's $option"
        done
    done
    grep -qE '^ +--version$' <<<"$text" || fail "the manual page does not name --version"
}

"check_$check"
echo "ok: $check"
