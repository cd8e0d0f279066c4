#include <gmock/gmock.h>

#include <random>

#include "platform/hardware.h"
#include "tests/fixtures.h"
#include "tests/promises.h"
#include "tests/recorded_boot.h"
#include "tools/stream.h"

namespace {

void flip(Bytes& stream, size_t bit) { stream[bit / 8] ^= static_cast<uint8_t>(1 << bit % 8); }

std::vector<Bytes> damaged_copies(const Bytes& stream) {
    std::vector<Bytes> copies;
    for (size_t bit = 0; bit < size_t{8} * 13; ++bit) {
        flip(copies.emplace_back(stream), bit);
    }

    std::mt19937 random(2026);
    for (int i = 0; i < 500; ++i) {
        Bytes& copy = copies.emplace_back(stream);
        for (size_t flips = 1 + random() % 4; flips > 0; --flips) {
            flip(copy, random() % (8 * stream.size()));
        }
    }

    // A write to flash that stops early leaves the rest erased, and may stop inside the header. A
    // stream that really is shorter than its header cannot be linked.
    for (size_t length = 0; length < stream.size(); ++length) {
        copies.push_back(with_tail(first(length, stream), Bytes(stream.size() - length, 0xff)));
        if (length >= 13) {
            copies.push_back(first(length, stream));
        }
    }
    return copies;
}

// Every copy runs on the host. The real image is slower, and takes a sample of each outcome.
TEST(Damage, EndsInAHandOffOrAHaltAndStaysInsideThePlan) {
    std::map<std::string, size_t> outcomes;
    for (const Bytes& stream : damaged_copies(compress(make_kernel(400)))) {
        SCOPED_TRACE(testing::PrintToString(stream));
        ASSERT_EQ(broken_promise(stream), "");

        const std::string wire = platform::host::machine.wire;
        if (outcomes[wire]++ % 32 == 0) {
            const RecordedBoot boot(stream);
            const bool enters = wire == transcript::good_boot;
            ASSERT_EQ(boot.end, enters ? Board::End::entered_kernel : Board::End::halted);
            ASSERT_EQ(boot.console.str(), wire);
            ASSERT_THAT(boot.stray_accesses, testing::IsEmpty());
        }
    }
    EXPECT_EQ(outcomes.size(), 4U) << "the damage should reach each of the loader's ends";
}

}  // namespace
