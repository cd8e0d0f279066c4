#include "loader/memory_plan.h"

ENTRY(entry)

SECTIONS
{
    .text kernel_load_addr : { *(.entry) *(.text .text.* .rodata .rodata.*) }
    stack_top = ALIGN(8) + 4K;
    /DISCARD/ : { *(.MIPS.abiflags .reginfo) }
}
