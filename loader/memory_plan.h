// The fixed points of the memory plan; loader.ld derives the rest from the stream's size.
#pragma once

#include "platform/shared_constant.h"

// Where the kernel is unpacked and entered. The image file asks to be loaded there too.
SHARED_CONSTANT(kernel_load_addr, 0x80060000);

// Where the image is linked, and where `startup` copies it, clear of the kernel.
SHARED_CONSTANT(stub_link_base, 0x81800000);

SHARED_CONSTANT(kernel_size_limit, stub_link_base - kernel_load_addr);
SHARED_CONSTANT(lzma_header_size, 13);
SHARED_CONSTANT(globals_size, 32);
SHARED_CONSTANT(boot_stack_size, 8192);
