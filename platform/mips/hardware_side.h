// The router's side of platform/hardware.h; include that.
#pragma once

namespace platform {

using LinkerSymbol = char[];

inline uint32_t address_of(const LinkerSymbol symbol) {
    return reinterpret_cast<uintptr_t>(symbol);
}

inline uint32_t read_register(uint32_t address) {
    return *reinterpret_cast<volatile uint32_t*>(address);
}

inline void write_register(uint32_t address, uint32_t value) {
    *reinterpret_cast<volatile uint32_t*>(address) = value;
}

template <uint32_t operation>
inline void cache(uint32_t address) {
    asm volatile("cache %0, 0(%1)" : : "i"(operation), "r"(address) : "memory");
}

inline void* memory_at(uint32_t address, uint32_t /*size*/) {
    return reinterpret_cast<void*>(address);
}

// Not a call, which would leave a return address that the kernel must never use.
inline void enter_kernel(uint32_t entry, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    register uint32_t r4 asm("$4") = a0;
    register uint32_t r5 asm("$5") = a1;
    register uint32_t r6 asm("$6") = a2;
    register uint32_t r7 asm("$7") = a3;
    asm volatile("jr %0" : : "r"(entry), "r"(r4), "r"(r5), "r"(r6), "r"(r7) : "memory");
    __builtin_unreachable();
}

inline void loop_forever() {
    for (;;) {
        asm volatile("");  // C++ may otherwise assume that a loop without effects ends.
    }
}

}  // namespace platform
