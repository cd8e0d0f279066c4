#!/usr/bin/env bash
# Usage: linux_test.sh KERNEL. Boots real Linux through the loader under QEMU.
kernel=$(realpath "$1")
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

# Malta has nothing at the chip's UART address. This one reads as ready and swallows the text.
expect 0 env QUORVEL_UART_BASE=0xb8000000 "$scripts/make-image" "$kernel" malta.elf

# Nothing else sets it apart from the image that would be flashed: 0xb802 has become 0xb800.
expect 0 "$scripts/make-image" "$kernel" router.elf
expect 1 cmp -l router.elf malta.elf
is_empty err
! grep -vE ' 2 +0$' out || fail "the images differ by more than the UART's address"

# The word is in no file: it can only reach init through a0-a3.
word=handed-over-$RANDOM$RANDOM
expect 0 timeout 120 qemu-system-mips -M malta -cpu 74Kf -m 256 -kernel malta.elf \
    -append "console=ttyS0 -- $word" -display none -vga none -nic none -serial stdio \
    -monitor none -no-reboot </dev/null
contains out "init arguments: /init $word"
grep -F -e 'Linux version' -e 'init arguments' out
echo "Linux under QEMU: booted to init"
