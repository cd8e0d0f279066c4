// The boot image file: an ELF wrapper around the raw image, with one segment.
#pragma once

#include <array>

#include "tools/support.h"

inline constexpr std::array<uint8_t, 4> elf_magic{0x7f, 'E', 'L', 'F'};

inline constexpr char raw_binary_advice[] =
    "get the raw binary with: mips-linux-gnu-objcopy -O binary vmlinux vmlinux.bin";

// The file ends with its section header table, because that is how a kernel finds the root
// filesystem behind it in flash.
Bytes wrap_image(ByteView raw_image);

struct Segment {
    uint32_t address;  // where it is loaded, and entered
    Bytes bytes;
};

// What a bootloader takes from such a file.
Segment unwrap_image(ByteView file);
