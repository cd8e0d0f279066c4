#pragma once

#include <stdint.h>

#include "loader/decode_stream.h"
#include "loader/memory_plan.h"

// A new variable goes in here: startup clears nothing else, and the link refuses one outside.
struct Globals {
    uint32_t stream_remaining;
    uint32_t stream_cursor;
    DecoderState decoder_state;
    uint32_t output_size;
    uint32_t kernel_load_addr;
};
static_assert(sizeof(Globals) == globals_size, "startup zeroes globals_size bytes.");

extern Globals globals;

// Entered from `startup` with the bootloader's arguments. Unpacks the kernel and enters it with the
// same arguments, or prints why not and halts.
extern "C" [[noreturn]] void boot_main(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);
