#!/usr/bin/env bash
# scripts/boot and scripts/make-image, from another directory and with awkward names.
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

# Standard output is the console and nothing else.
expect 0 "$scripts/boot"
[[ $(head -n 3 out) == $'\n\r\n\rQuorvel kernel loader for AR7XXX/AR9XXX' ]] || fail "$(cat out)"
contains out 'Sample kernel: a0=00000002 a1=83f80000 a2=83f80100 a3=04000000'

# Text is no kernel, but once it has been entered that is not the loader's fault.
kernel="-a \"b\" 'c' \$(touch d) \$HOME"
seq 20000 >"$kernel"
seq 30000 >other
expect 0 "$scripts/boot" "$kernel"
contains out 'Starting kernel at 80060000...'

# Runs at the same time give the same bytes as runs on their own.
"$scripts/make-image" other other.elf >/dev/null &
expect 0 "$scripts/make-image" "$kernel" "$kernel.elf"
wait $!
expect 0 "$scripts/make-image" "$kernel" again.elf
cmp -- "$kernel.elf" again.elf
expect 0 "$scripts/make-image" other again.elf
cmp other.elf again.elf

# A finished image is booted as it is, also when its stream or its code is damaged.
expect 0 "$scripts/boot" "$kernel.elf"
erase_at() {
    head -c 64 /dev/zero | tr '\0' '\377' | dd of=other.elf bs=1 seek="$1" conv=notrunc status=none
}
erase_at $(($(stat -c %s other.elf) - 1000))
expect 1 "$scripts/boot" other.elf
contains out 'failed, data error!'
erase_at 4096
expect 1 "$scripts/boot" other.elf
contains err 'fault in the loader'

expect 1 "$scripts/boot" "$(command -v bash)"
contains err 'objcopy -O binary'
expect 1 "$scripts/boot" missing
contains err 'missing: cannot read'
expect 2 "$scripts/make-image" other

for address in 0x18020000 b8020000 0xb8020002 0xc0000000; do
    expect 1 env QUORVEL_UART_BASE=$address "$scripts/make-image" other refused.elf
    contains err "QUORVEL_UART_BASE is $address; it takes"
done

# A relative SDK is the one below the directory that the command is run from.
build_for_sdk() (
    cd "$1"
    QUORVEL_LZMA_SDK=$2 bash -c 'source "$0" && echo "$build"' "$scripts/common.sh"
)
mkdir -p {one,two}/sdk
[[ $(build_for_sdk one sdk) != "$(build_for_sdk two sdk)" ]] || fail "two SDKs share a build"
[[ $(build_for_sdk one sdk) == "$(build_for_sdk two ../one/sdk)" ]] || fail "one SDK has two builds"

# A copy of a built checkout works from its own sources, and keeps to its own build directory.
built=$(build_for_sdk . "${QUORVEL_LZMA_SDK:-}")
built=${built#"${scripts%/*}"/}
mkdir -p "copy/$built"
cp -a "$scripts"/../{CMakeLists.txt,cmake,console,loader,platform,scripts,tests,tools} copy
cp -a "$scripts/../$built/release" "copy/$built"
sed -i 's/stub_link_base, 0x81800000/stub_link_base, 0x81000000/' copy/loader/memory_plan.h
expect 0 copy/scripts/make-image other copied.elf
contains out 'a board with 17 MiB or more'
contains out "/copy/$built/release/linked/copied.elf"

# A broken memory plan stops the link. Each row alters one constant in the finished linker script.
objects=copy/$built/release/mips/loader
mips-linux-gnu-as -msoft-float -o stream.o <<<'.section .stream, "a"; .space 13'
link_with() {
    sed "s/^$1 = .*/$1 = $2;/" "$objects/loader.ld" >altered.ld
    mips-linux-gnu-ld --gc-sections -T altered.ld "$objects/loader.o" stream.o
}
expect 0 link_with boot_stack_size 1024
expect 0 link_with kernel_load_addr 0x80000000
while read -r name value complaint; do
    expect 1 link_with "$name" "$value"
    contains err "$name must $complaint"
done <<'END'
boot_stack_size  992        be 1 KiB or more
kernel_load_addr 0x00060000 lie in kseg0
stub_link_base   0xa0000000 lie in kseg0
END
