// Feeds boot_main any stream. The loader must keep its promises, and unpack to the same bytes
// whatever liblzma accepts.
#include <lzma.h>

#include <algorithm>
#include <iostream>
#include <random>

#include "loader/memory_plan.h"
#include "platform/hardware.h"
#include "tests/fixtures.h"
#include "tests/promises.h"
#include "tools/stream.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

using platform::host::machine;

struct Tally {
    uint64_t compared = 0;
    ~Tally() { std::cerr << "compared with liblzma: " << compared << '\n'; }
} tally;

// Empty unless liblzma accepts the stream, with a size that the loader accepts too.
Bytes unpack_with_liblzma(ByteView stream) {
    const uint64_t size = stated_size(stream);
    lzma_stream decoder{};
    if (size > kernel_size_limit || lzma_alone_decoder(&decoder, 64 << 20) != LZMA_OK) {
        return {};
    }
    Bytes kernel(size);
    decoder.next_in = stream.data();
    decoder.avail_in = stream.size();
    decoder.next_out = kernel.data();
    decoder.avail_out = kernel.size();
    const bool accepted = lzma_code(&decoder, LZMA_FINISH) == LZMA_STREAM_END;
    lzma_end(&decoder);
    return accepted ? kernel : Bytes{};
}

void require(bool holds, const std::string& complaint) {
    if (!holds) {
        std::cerr << complaint << '\n';
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < lzma_header_size) {
        return 0;  // No image holds such a stream: it does not link.
    }
    const std::string promise = broken_promise({data, size});
    require(promise.empty(), promise);

    const Bytes kernel = unpack_with_liblzma({data, size});
    if (!kernel.empty()) {
        ++tally.compared;
        require(machine.wire == transcript::good_boot, "refused a stream that liblzma accepts");
        require(machine.ram[kernel_load_addr] == kernel, "unpacked other bytes than liblzma");
    }
    return 0;
}

// Blind changes seldom leave a stream that liblzma accepts, so now and then we compress afresh.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
    size = LLVMFuzzerMutate(data, size, max_size);
    std::minstd_rand random(seed);
    const auto below = [&](size_t bound) { return static_cast<uint32_t>(random() % bound); };
    if (size == 0 || below(8) != 0) {
        return size;
    }

    Bytes kernel(data, data + size);
    for (uint32_t repeats = below(16); repeats > 0; --repeats) {
        const uint32_t from = below(kernel.size());
        for (uint32_t i = 0, length = below(300); i < length; ++i) {
            kernel.push_back(kernel[from + i]);
        }
    }
    const uint32_t lc = below(5);
    const Bytes stream = compress(kernel, {.lc = lc, .lp = below(5 - lc), .pb = below(5)});
    if (stream.size() > max_size) {
        return size;
    }
    std::ranges::copy(stream, data);
    return stream.size();
}
