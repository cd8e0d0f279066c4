/*
 * Makes input that is the same on every run, and alters streams for the tests. The generators have
 * fixed seeds, and the editors work on copies, so a caller's stream stays as it was.
 * work_area_size() goes further and boots the host's machine.
 */
#include "tests/fixtures.h"

#include <algorithm>
#include <random>

#include "loader/link_symbols.h"
#include "tools/host_plan.h"
#include "tools/stream.h"

Bytes make_kernel(size_t size) {
    std::mt19937 random(1);
    Bytes kernel;
    while (kernel.size() < size) {
        kernel.push_back(static_cast<uint8_t>(random()));
        if (random() % 4 == 0) {
            const size_t from = random() % kernel.size();
            const size_t length = random() % 24;
            // from + i may pass the old end: it then reads bytes that this loop has just added, as
            // an overlapping match does.
            for (size_t i = 0; i < length; ++i) {
                kernel.push_back(kernel[from + i]);
            }
        }
    }
    return first(size, kernel);
}

Bytes make_noise(size_t size) {
    Bytes noise(size);
    std::ranges::generate(noise, std::mt19937(2));
    return noise;
}

Bytes first(size_t count, const Bytes& bytes) { return {bytes.data(), bytes.data() + count}; }

Bytes with_byte(Bytes bytes, size_t offset, uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

Bytes with_size(Bytes stream, uint64_t size) {
    set_stated_size(stream, size);
    return stream;
}

Bytes with_tail(Bytes bytes, const Bytes& tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

uint32_t work_area_size(uint8_t properties_byte) {
    // A bare header with a size of 1 passes the header checks, so the loader sets up the work area
    // before it runs out of input.
    boot_on_host(with_size(with_byte(Bytes(13), 0, properties_byte), 1));
    return static_cast<uint32_t>(platform::host::machine.ram[probability_table].size());
}

std::string transcript::refusal_of(ByteView stream) {
    // The byte packs 9 * 5 * 5 = 225 combinations, so 224 is the last valid one.
    if (stream[0] >= 225) {
        return bad_properties;
    }
    // Only the low 32 bits are judged: 4,294,972,296 counts as 5,000.
    const auto size = static_cast<uint32_t>(stated_size(stream));
    return size == 0 || size > 24'772'608 ? bad_size : "";
}
