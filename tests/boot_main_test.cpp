// The main routine on the host, under the sanitizers: what it makes of each header.
#include "loader/boot_main.h"

#include <gtest/gtest.h>

#include "tests/fixtures.h"
#include "tests/stream_builder.h"
#include "tools/host_plan.h"
#include "tools/stream.h"

namespace {

using platform::host::Access;
using platform::host::machine;

TEST(BootMain, UnpacksToTheSizesLowWordWhateverTheOtherFieldsSay) {
    const Bytes kernel = make_kernel(0x010203);
    Bytes stream = with_size(compress(kernel), 0xdeadbeef'00010203);
    std::fill_n(&stream[1], 4, 0);

    const std::array<uint32_t, 4> arguments{0, 0xffffffff, 0x80000000, 7};
    const auto hand_off = boot_on_host(stream, arguments);

    ASSERT_TRUE(hand_off);
    EXPECT_EQ(hand_off->entry, 0x80060000);
    EXPECT_EQ(hand_off->arguments, arguments);
    EXPECT_EQ(machine.wire, transcript::good_boot);
    EXPECT_EQ(machine.ram[0x80060000], kernel);
}

TEST(BootMain, SplitsThePropertiesByte) {
    const std::array<uint32_t, 4> cases[] = {
        {0x00, 0, 0, 0}, {0x2c, 8, 4, 0}, {0x2d, 0, 0, 1},
        {0x5d, 3, 0, 2}, {0x6d, 1, 2, 2}, {0xe0, 8, 4, 4},
    };
    for (const auto& [byte, lc, lp, pb] : cases) {
        const Bytes stream = StreamBuilder().literals("a").finish(1);
        EXPECT_TRUE(boot_on_host(with_byte(stream, 0, static_cast<uint8_t>(byte))));
        const LzmaProperties& got = globals.decoder_state.properties;
        EXPECT_EQ((std::array{got.lc, got.lp, got.pb}), (std::array{lc, lp, pb})) << byte;
    }
}

TEST(BootMain, KeepsItsWorkAreaWhereTheLinkWouldPutIt) {
    const std::pair<uint32_t, uint32_t> stream_end_and_work_area[] = {
        {0x818010ce, 0x81803100}, {0x818010e0, 0x81803100}, {0x81df166f, 0x81df36a0}};
    for (const auto& [stream_end, work_area] : stream_end_and_work_area) {
        Bytes stream = StreamBuilder().literals("a").finish(1);
        stream.resize(stream_end - 0x81801000);
        ASSERT_TRUE(boot_on_host(stream));
        ASSERT_EQ(globals.stream_cursor + globals.stream_remaining, stream_end);
        EXPECT_EQ(globals.decoder_state.work_area, work_area);
    }
}

TEST(BootMain, RefusesABadHeaderBeforeItTouchesMemory) {
    const Bytes good = compress(make_kernel(100));
    const std::pair<Bytes, std::string> cases[] = {
        {with_byte(good, 0, 225), transcript::bad_properties},
        {with_byte(with_size(good, 0), 0, 255), transcript::bad_properties},
        {with_size(good, 0), transcript::bad_size},
        {with_size(good, 1ULL << 32), transcript::bad_size},
        {with_size(good, 24'772'609), transcript::bad_size},
        {with_size(good, UINT64_MAX), transcript::bad_size},
    };
    for (const auto& [stream, wire] : cases) {
        EXPECT_FALSE(boot_on_host(stream));
        EXPECT_EQ(machine.wire, wire);
        EXPECT_EQ(machine.ram.size(), 1U) << "more than the stream was touched";
    }
}

// The end marker comes early, and the pass follows the header all the same.
TEST(BootMain, PassesOverEveryCacheLineOfTheStatedSize) {
    const std::pair<uint32_t, uint32_t> size_and_last_line[] = {
        {1, 0x80060000},          {32, 0x80060000},         {33, 0x80060020},
        {19'856'110, 0x8134fae0}, {24'772'608, 0x817fffe0},
    };
    for (const auto& [size, last_line] : size_and_last_line) {
        ASSERT_TRUE(boot_on_host(StreamBuilder().literals("a").end_marker().finish(size)));

        std::vector<Access> expected;
        for (uint32_t line = 0x80060000; line <= last_line; line += 32) {
            expected.push_back({Access::Kind::cache, line, 0x15});
            expected.push_back({Access::Kind::cache, line, 0x10});
        }
        std::erase_if(machine.accesses, [](auto& a) { return a.kind != Access::Kind::cache; });
        EXPECT_TRUE(machine.accesses == expected) << size;
    }
}

}  // namespace
