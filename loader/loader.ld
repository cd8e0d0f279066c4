/* The memory map of the running loader. Linked once per image, with the stream in .stream. */
#include "loader/memory_plan.h"
#include "platform/cache.h"

OUTPUT_FORMAT("elf32-tradbigmips")
OUTPUT_ARCH(mips)
ENTRY(startup)

PHDRS { image PT_LOAD FLAGS(5); }

SECTIONS
{
    /* The image: code, messages, stream. */
    .text stub_link_base : { KEEP(*(.entry)) *(.text .text.*) } :image
    .rodata : { *(.rodata .rodata.*) }
    .stream ALIGN(4) : {
        compressed_stream_start = .;
        KEEP(*(.stream))
        compressed_stream_end = .;
    }

    /* Behind it, in no file: globals, stack, and the decoder's open-ended work area. */
    .bss ALIGN(cache_line_size) (NOLOAD) : {
        globals_start = .;
        *(.bss .bss.* COMMON)
        globals_end = .;
    } :NONE
    boot_stack_top = globals_end + boot_stack_size;
    probability_table = boot_stack_top;

    /DISCARD/ : { *(.MIPS.abiflags .reginfo) }
    .unplanned : { KEEP(*(.init_array* .ctors*)) INPUT_SECTION_FLAGS(SHF_ALLOC) *(*) }
}

#define IN_KSEG0(address) (address >= 0x80000000 && address < 0xa0000000)

ASSERT(startup == stub_link_base,
       "startup must be the image's first byte, since the bootloader jumps there.")
ASSERT(IN_KSEG0(kernel_load_addr),
       "kernel_load_addr must lie in kseg0 (0x80000000-0x9fffffff), which is cached and unmapped.")
ASSERT(IN_KSEG0(stub_link_base),
       "stub_link_base must lie in kseg0 (0x80000000-0x9fffffff), which is cached and unmapped.")
ASSERT(kernel_load_addr % 4 == 0 && stub_link_base % cache_line_size == 0,
       "startup copies whole words, and writes the copy back in whole cache lines.")
ASSERT(kernel_load_addr < stub_link_base && globals_start - stub_link_base <= kernel_size_limit,
       "The image as loaded must end below its link address, or the copy overwrites its source.")
ASSERT(compressed_stream_end - compressed_stream_start >= lzma_header_size,
       "The stream must hold a whole header, which boot_main reads without counting.")
ASSERT(globals_end - globals_start == globals_size,
       "The globals block must be the loader's only writable static data.")
ASSERT(boot_stack_size >= 1K,
       "boot_stack_size must be 1 KiB or more, lest the stack grow down into the globals.")
ASSERT(boot_stack_top % cache_line_size == 0,
       "The stack and the work area must meet at the start of a cache line.")
ASSERT(SIZEOF(.unplanned) == 0,
       "Initialised variables, constructors and other sections have no place in the image.")
