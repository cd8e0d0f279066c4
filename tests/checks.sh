# shellcheck shell=bash
# Sourced by the shell tests, which then run in a scratch directory, away from the checkout.
set -euo pipefail

# shellcheck disable=SC2034 # for the tests
scripts=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../scripts")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() {
    echo "line ${BASH_LINENO[-2]}: $*" >&2
    exit 1
}

# expect STATUS COMMAND...: runs the command, leaving what it printed in the files out and err.
expect() {
    local status=0
    "${@:2}" >out 2>err || status=$?
    ((status == $1)) || fail "${*:2} exited with $status, not $1: $(cat out err)"
}

contains() { grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

is_empty() { [[ ! -s $1 ]] || fail "$1 is not empty: $(cat "$1")"; }
