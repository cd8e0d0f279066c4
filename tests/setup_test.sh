#!/usr/bin/env bash
# scripts/setup on make-believe machines, whose PATH holds stand-ins for the package tools.
# shellcheck source=checks.sh disable=SC2016
source "$(dirname "$0")/checks.sh"

mkdir bin
for tool in bash dirname env realpath sed md5sum cut; do
    ln -s "$(command -v "$tool")" bin/
done
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"bin/$1" && chmod +x "bin/$1"; }
setup() { : >calls && env PATH="$PWD/bin" "$@" "$scripts/setup" test; }

# Without apt it lists what is needed.
expect 1 setup
contains err g++-mips-linux-gnu

stand_in apt-get 'echo "apt-get $*" >>calls; [ -z "$BROKEN" ]'
stand_in sudo 'echo sudo >>calls; "$@"'
stand_in id 'echo "${USER_ID:-0}"'
stand_in dpkg-query 'shift 3; for p; do
    case " $MISSING " in *" $p "*) echo "$p not-installed" ;; *) echo "$p installed" ;; esac
done'

# With nothing missing it says and does nothing.
expect 0 setup
is_empty out && is_empty err && is_empty calls

# It installs just what is missing, and names it on standard error.
expect 0 setup MISSING='g++ shellcheck'
is_empty out
contains err 'Installing g++ shellcheck'
grep -qx 'apt-get .* install .*-recommends g++ shellcheck' calls || fail "$(cat calls)"
! grep -q sudo calls || fail "root needs no sudo"

expect 0 setup MISSING=cmake USER_ID=1000
contains calls sudo

expect 1 setup MISSING=cmake BROKEN=yes

# Every command answers --help, even where it could install nothing.
rm bin/apt-get
for command in "$scripts"/*; do
    [[ $command != *.sh ]] || continue
    expect 0 env PATH="$PWD/bin" "$command" --help
    contains out "Usage: scripts/${command##*/}"
done
