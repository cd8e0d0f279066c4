// All that C++ code may ask of the hardware. Each operation is a few instructions on MIPS and a
// recorded event on the host. Coprocessor 0 and the barriers are used only before there is a
// stack, from assembly: see mips/cp0.h.
#pragma once

#include <stdint.h>

#include "platform/cache.h"

namespace platform {

// A 16550 with its registers 4 bytes apart, used as the bootloader configured it.
inline constexpr uint32_t uart_base = QUORVEL_UART_BASE;
inline constexpr uint32_t UART_THR = uart_base + 0x00;
inline constexpr uint32_t UART_LSR = uart_base + 0x14;
inline constexpr uint32_t LSR_THRE = 0x20;
static_assert(uart_base >= 0xa0000000 && uart_base < 0xc0000000 && uart_base % 4 == 0,
              "QUORVEL_UART_BASE must be a word address in kseg1, where accesses are uncached.");

// Word-wide device I/O. The compiler may not drop, merge or reorder these, so polling is safe.
[[nodiscard]] inline uint32_t read_register(uint32_t address);
inline void write_register(uint32_t address, uint32_t value);

// Applies one of cache.h's operations to the line at `address`.
template <uint32_t operation>
inline void cache(uint32_t address);

// The `size` bytes of RAM at `address`. The caller stays within them.
[[nodiscard]] inline void* memory_at(uint32_t address, uint32_t size);

// Jumps to `entry` with the four words in the argument registers.
[[noreturn]] inline void enter_kernel(uint32_t entry, uint32_t a0, uint32_t a1, uint32_t a2,
                                      uint32_t a3);

[[noreturn]] inline void loop_forever();

}  // namespace platform

// Each side also defines `LinkerSymbol`, the type of a place that the link fixes, and
// `address_of`, which yields its address.
#include "hardware_side.h"
