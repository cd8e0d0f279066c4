// The host's side of platform/hardware.h; include that. It records in `host::machine` what the
// hardware would have seen, and throws where the hardware would never come back.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::host {

struct Access {
    enum class Kind { read, write, cache };

    Kind kind;
    uint32_t address;
    uint32_t value;  // the word read or written, or the cache operation

    bool operator==(const Access&) const = default;
};

struct LoopedForever {};

struct EnteredKernel {
    uint32_t entry;
    std::array<uint32_t, 4> arguments;
};

struct Machine {
    std::vector<Access> accesses;
    std::string wire;                  // the bytes that the UART has sent
    std::deque<uint32_t> line_status;  // what the next reads yield; after these, LSR_THRE

    // RAM exists only where it has been asked for, each area in a buffer of exactly its size, so
    // that the sanitizers see a step over any edge. A new area is filled with `rubbish`.
    std::map<uint32_t, std::vector<uint8_t>> ram;
    static constexpr uint8_t rubbish = 0xa5;
};

inline Machine machine;

}  // namespace platform::host

namespace platform {

// There is no link to fix these places, so they are variables that the program defines and sets.
using LinkerSymbol = uint32_t;

inline uint32_t address_of(LinkerSymbol symbol) { return symbol; }

inline uint32_t read_register(uint32_t address) {
    uint32_t value = LSR_THRE;
    if (!host::machine.line_status.empty()) {
        value = host::machine.line_status.front();
        host::machine.line_status.pop_front();
    }
    host::machine.accesses.push_back({host::Access::Kind::read, address, value});
    return value;
}

inline void write_register(uint32_t address, uint32_t value) {
    host::machine.accesses.push_back({host::Access::Kind::write, address, value});
    if (address == UART_THR) {
        host::machine.wire += static_cast<char>(value);
    }
}

template <uint32_t operation>
inline void cache(uint32_t address) {
    host::machine.accesses.push_back({host::Access::Kind::cache, address, operation});
}

inline void* memory_at(uint32_t address, uint32_t size) {
    const uint64_t end = uint64_t{address} + size;
    for (auto& [start, bytes] : host::machine.ram) {
        if (start <= address && end <= start + bytes.size()) {
            return bytes.data() + (address - start);
        }
        if (start < end && address < start + bytes.size()) {
            throw std::out_of_range("a range of RAM crosses the edge of another");
        }
    }
    auto& bytes = host::machine.ram[address];
    bytes.assign(size, host::Machine::rubbish);
    return bytes.data();
}

inline void enter_kernel(uint32_t entry, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    throw host::EnteredKernel{entry, {a0, a1, a2, a3}};
}

inline void loop_forever() { throw host::LoopedForever{}; }

}  // namespace platform
