#include "loader/boot_main.h"

#include "console/print.h"
#include "loader/link_symbols.h"
#include "platform/hardware.h"

Globals globals;

namespace {

constexpr char notice_line[] = "Unpacks and starts the kernel that this image holds\n";

// Needs no bound: it reads the header alone, and the link refuses a stream without a whole one.
uint32_t lzma_next_byte() {
    --globals.stream_remaining;
    return *static_cast<const uint8_t*>(platform::memory_at(globals.stream_cursor++, 1));
}

uint32_t next_little_endian_word() {
    uint32_t word = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        word |= lzma_next_byte() << shift;
    }
    return word;
}

// Sets `output_size` and returns the properties byte.
uint32_t read_lzma_header() {
    const uint32_t properties_byte = lzma_next_byte();
    next_little_endian_word();  // the dictionary size
    globals.output_size = next_little_endian_word();
    next_little_endian_word();  // the size's high word
    return properties_byte;
}

// Makes what was stored in [start, end) visible to instruction fetch.
void writeback_invalidate_lines(uint32_t start, uint32_t end) {
    if (start == end) {
        return;
    }
    uint32_t line = start & ~(cache_line_size - 1);
    do {
        platform::cache<hit_writeback_inv_d>(line);
        platform::cache<hit_invalidate_i>(line);
        line += cache_line_size;
    } while (line < end);
}

[[noreturn]] void system_halt() {
    console_printf("\nSystem halted!\n");
    platform::loop_forever();
}

}  // namespace

void boot_main(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    console_printf("\n\nQuorvel kernel loader for AR7XXX/AR9XXX\n");
    console_printf(notice_line);

    globals.kernel_load_addr = kernel_load_addr;
    globals.stream_cursor = platform::address_of(compressed_stream_start);
    globals.stream_remaining = platform::address_of(compressed_stream_end) - globals.stream_cursor;

    const uint32_t properties_byte = read_lzma_header();
    if (properties_byte >= properties_byte_limit) {
        console_printf("Incorrect LZMA stream properties!\n");
        system_halt();
    }
    globals.decoder_state.properties = split_properties(properties_byte);

    // Beyond the limit the kernel would overwrite this code; with no size there is none to enter.
    if (globals.output_size == 0 || globals.output_size > kernel_size_limit) {
        console_printf("Incorrect kernel size!\n");
        system_halt();
    }

    console_printf("Decompressing kernel... ");
    if (decode_stream(globals.decoder_state, globals.stream_cursor, globals.stream_remaining,
                      globals.kernel_load_addr, globals.output_size) != decode_result::success) {
        console_printf("failed, ");
        console_printf("data error!\n");
        system_halt();
    }
    console_printf("done!\n");

    writeback_invalidate_lines(globals.kernel_load_addr,
                               globals.kernel_load_addr + globals.output_size);
    console_printf("Starting kernel at %08x...\n\n", globals.kernel_load_addr);
    platform::enter_kernel(globals.kernel_load_addr, a0, a1, a2, a3);
}
