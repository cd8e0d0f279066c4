# shellcheck shell=bash
# Sourced first by every command: answers --help, and finds the checkout and its build directory.
set -euo pipefail

# A command's help is the comment at its top.
usage() { sed -n '1d; /^#/!q; s/^# \?//p' "$0"; }

bad_usage() {
    usage >&2
    exit 2
}

for argument; do
    case $argument in -h | --help) usage && exit ;; esac
done

root=$(dirname "$(dirname "$(realpath "${BASH_SOURCE[0]}")")")
build=$root/build
# shellcheck disable=SC2034 # for the commands
linux_kernel=$build/linux/vmlinux.bin

# The compiler checks this too, but takes a screenful to say so.
is_kseg1_word() {
    [[ $1 =~ ^(0[xX][0-9a-fA-F]{8}|[1-9][0-9]{9})$ ]] &&
        (($1 >= 0xa0000000 && $1 < 0xc0000000 && $1 % 4 == 0))
}
if [[ -n ${QUORVEL_UART_BASE:-} ]] && ! is_kseg1_word "$QUORVEL_UART_BASE"; then
    echo "QUORVEL_UART_BASE is $QUORVEL_UART_BASE; it takes an uncached (kseg1) word address," \
        "0xa0000000 to 0xbffffffc, such as 0xb8020000" >&2
    exit 1
fi

# A full path, so that it names the same SDK from every directory and in every command that we run.
[[ -z ${QUORVEL_LZMA_SDK:-} ]] || QUORVEL_LZMA_SDK=$(realpath -m -- "$QUORVEL_LZMA_SDK")

# Settings come from the environment. Each combination has a build directory of its own, so that
# none can linger and slip into a later image.
settings=()
for setting in QUORVEL_UART_BASE QUORVEL_LZMA_SDK; do
    [[ -z ${!setting:-} ]] || settings+=("-D$setting=${!setting}")
done
((${#settings[@]} == 0)) || build+=/settings-$(md5sum <<<"${settings[*]}" | cut -c 1-12)

# Runs a command and shows its output only if it fails.
quietly() {
    local output
    output=$("$@" 2>&1) && return
    printf '%s\n' "$output" >&2
    return 1
}
