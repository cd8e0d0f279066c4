// SHARED_CONSTANT gives a number one definition for C++, the assembler and the linker script.
#pragma once

#ifdef __cplusplus
#include <stdint.h>
#define SHARED_CONSTANT(name, value) inline constexpr uint32_t name = (value)
#else
#define SHARED_CONSTANT(name, value) name = (value)
#endif
