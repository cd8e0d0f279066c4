/*
 * Boots a stream on the host, then judges the run by what the host machine recorded: the text on
 * its wire and the memory areas it touched. The text is compared first, and an empty result means
 * that no promise was broken.
 */
#include "tests/promises.h"

#include <algorithm>

#include "loader/link_symbols.h"
#include "loader/memory_plan.h"
#include "tests/fixtures.h"
#include "tools/host_plan.h"
#include "tools/stream.h"

using platform::host::machine;

std::string broken_promise(ByteView stream) {
    const bool entered = boot_on_host(stream).has_value();

    const auto size = static_cast<uint32_t>(stated_size(stream));
    std::string expected = transcript::refusal_of(stream);
    const bool header_is_sound = expected.empty();
    if (header_is_sound) {
        expected = entered ? transcript::good_boot : transcript::data_error;
    }
    // The second test catches a hand-off after a refused header even when the refusal itself was
    // printed correctly.
    if (machine.wire != expected || (entered && !header_is_sound)) {
        return (entered ? "handed over after: " : "halted after: ") + machine.wire;
    }

    // Within each area the sanitizers keep watch.
    for (const auto& [address, bytes] : machine.ram) {
        // The stream's area must still hold the stream, so a boot that overwrites it breaks the
        // promise too.
        const bool is_stream =
            address == compressed_stream_start && std::ranges::equal(bytes, stream);
        const bool is_kernel_area = address == kernel_load_addr && bytes.size() == size;
        const bool is_work_area = address == probability_table;
        if (!is_stream && !(header_is_sound && (is_kernel_area || is_work_area))) {
            return "touched " + grouped(bytes.size()) + " bytes at " + hex(address);
        }
    }
    return "";
}
