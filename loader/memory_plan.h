// The fixed points of the memory plan; loader.ld derives the rest from the stream's size.
#pragma once

#include "platform/shared_constant.h"

// Must match the address that the kernel was built for. The bootloader puts our image here as well.
SHARED_CONSTANT(kernel_load_addr, 0x80060000);

// Where the image is linked, and where `startup` copies it, clear of the kernel.
SHARED_CONSTANT(stub_link_base, 0x81800000);

SHARED_CONSTANT(kernel_size_limit, stub_link_base - kernel_load_addr);
SHARED_CONSTANT(lzma_header_size, 13);
SHARED_CONSTANT(globals_size, 32);
SHARED_CONSTANT(boot_stack_size, 8192);
