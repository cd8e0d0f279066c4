// The real image on the emulated board.
#include <endian.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "tests/fixtures.h"
#include "tests/recorded_boot.h"
#include "tools/stream.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Operations = std::vector<std::string>;

constexpr uint32_t load_address = 0x80060000;
constexpr uint32_t link_base = 0x81800000;

// Longer than the image, so that it overwrites all of that, and no whole number of cache lines.
const Bytes kernel = make_kernel(40'001);
const Bytes stream = compress(kernel);

// The end is exclusive, but a line that it cuts still counts: 40,001 bytes take 1,251 lines, the
// last for a single byte. The start must lie on a line.
void add_cache_pass(Operations& operations, uint32_t start, size_t end) {
    for (uint32_t line = start; line < end; line += 32) {
        operations.push_back("cache 21 " + hex(line));
        operations.push_back("cache 16 " + hex(line));
    }
}

// The carried stream must unpack to this file's kernel, because the checks compare with that; its
// tail is free. A failed ASSERT leaves only this helper, so a caller with several addresses goes
// on to the next.
void expect_good_boot(const Bytes& carried, uint32_t address) {
    SCOPED_TRACE("loaded at " + hex(address));
    const RecordedBoot boot(carried, address, {.arguments{0x11, 0xffffffff, 0x80000000, 0}});
    const Plan& plan = boot.plan;
    const bool copies = address != link_base;

    ASSERT_EQ(boot.end, Board::End::entered_kernel) << boot.board.fault();
    EXPECT_EQ(boot.console.str(), transcript::good_boot);
    EXPECT_EQ(boot.memory(load_address, kernel.size()), kernel);
    // An image loaded at load_address has been overwritten by the kernel by now, but the one at
    // the link address must still be whole.
    EXPECT_EQ(boot.memory(link_base, boot.image.raw.size()), boot.image.raw);
    EXPECT_THAT(boot.stray_accesses, IsEmpty());
    const std::vector<uint32_t> registers = boot.registers();
    // Registers 4 to 7 are a0 to a3, in which the kernel must get the arguments that the loader
    // was started with.
    EXPECT_THAT(std::vector(&registers[4], &registers[8]),
                ElementsAre(0x11, 0xffffffff, 0x80000000, 0));

    // What boot_main finds: t0-t9 and ra aside, only sp has changed.
    std::vector<uint32_t> expected = boot.registers_at_start;
    // Taking these from the actual state makes them match whatever they hold, so the comparison
    // below tests only the others.
    for (const size_t free : {8U, 9U, 10U, 11U, 12U, 13U, 14U, 15U, 24U, 25U, 31U}) {
        expected[free] = boot.registers_at_main[free];
    }
    // The MIPS o32 convention has a caller reserve 16 bytes in which the callee may store its four
    // register arguments.
    expected[Board::sp] = plan.stack_top - 16;
    EXPECT_EQ(boot.registers_at_main, expected);
    EXPECT_EQ(boot.globals_at_main, std::vector<uint32_t>(8, 0));
    // One store for each word copied, and 8 that clear the globals. At the link address nothing is
    // copied, so only the 8 remain.
    EXPECT_EQ(boot.stores_before_main, (copies ? (plan.globals - link_base) / 4 : 0) + 8);

    // Input size and address leave out the 13-byte header. The 1, 2, 2 are lc, lp and pb, from a
    // properties byte of 0x6d: 109 = (2 * 5 + 2) * 9 + 1. The work area starts at the top of the
    // stack, which grows down and away from it.
    EXPECT_THAT(boot.globals(), ElementsAre(carried.size() - 13, plan.stream_start + 13, 1, 2, 2,
                                            plan.stack_top, kernel.size(), load_address));

    // All that follows the coprocessor-0 set-up.
    Operations operations;
    if (copies) {
        add_cache_pass(operations, link_base, plan.globals);
        operations.emplace_back("sync");
    }
    operations.emplace_back("boot_main");
    add_cache_pass(operations, load_address, load_address + kernel.size());
    EXPECT_EQ(Operations(boot.operations.begin() + 11, boot.operations.end()), operations);
    // The cache pass must be over before the loader announces the start of the kernel.
    EXPECT_THAT(boot.console_at_last_operation, testing::EndsWith("done!\n\r"));
}

TEST(ImageBoot, BootsFromItsLoadAddress) { expect_good_boot(stream, load_address); }

TEST(ImageBoot, BootsInPlaceAtItsLinkAddress) { expect_good_boot(stream, link_base); }

TEST(ImageBoot, BootsFromEitherSideOfItsCopy) {
    const Plan plan(link_image(stream).raw.size(), stream.size());
    // The first source ends exactly where the copy's target begins, and the second begins exactly
    // where the target ends. The last address is a multiple of 4 but not of 32.
    expect_good_boot(stream, link_base - (plan.globals - link_base));
    expect_good_boot(stream, plan.globals);
    expect_good_boot(stream, 0x83000004);
}

TEST(ImageBoot, BootsWhenTheImageEndsAtOrJustPastACacheLine) {
    // Unsigned negation gives the distance to the next multiple of 32: 40 bytes leave 24, and 64
    // leave 0.
    const size_t to_line_end = -link_image(stream).raw.size() % 32;
    expect_good_boot(with_tail(stream, Bytes(to_line_end)), load_address);
    expect_good_boot(with_tail(stream, Bytes(to_line_end + 1)), load_address);
}

TEST(ImageBoot, SetsUpCoprocessor0AndKeepsItsOtherBits) {
    const struct {
        BootState state;
        std::string status;
    } cases[] = {
        {{.status = 0x0040ff1f, .config_k0 = 4}, "0x1040ff00"},
        {{.status = 0x00000001, .config_k0 = 7}, "0x10000000"},
        {{.status = 0x10000000, .config_k0 = 3}, "0x10000000"},
    };
    // Bit 28 of the status gets set and its low five bits cleared, so 0x0040ff1f becomes
    // 0x1040ff00. The low three bits of register 16 become 3 whatever they were, hence one
    // expected value for all cases.
    for (const auto& [state, status] : cases) {
        const RecordedBoot boot(stream, load_address, state);
        ASSERT_EQ(boot.end, Board::End::entered_kernel) << boot.board.fault();
        EXPECT_THAT(
            Operations(boot.operations.begin(), boot.operations.begin() + 11),
            ElementsAre("mtc0 18 0x00000000", "mtc0 19 0x00000000", "mtc0 13 0x00000000", "mfc0 12",
                        "mtc0 12 " + status, "ehb", "mfc0 16", "mtc0 16 0x80008483",
                        "mtc0 9 0x00000000", "mtc0 11 0x00000000", "ehb"));
    }
}

TEST(ImageBoot, HaltsWithItsReason) {
    // Byte 14 is changed and not 13, because the decoder accepts any value in the first data byte.
    // A cut to 13 bytes leaves a sound header without data, so it gets as far as decompressing.
    const std::pair<Bytes, std::string> cases[] = {
        {with_byte(stream, 0, 225), transcript::bad_properties},
        {with_size(stream, 0), transcript::bad_size},
        {with_size(stream, 24'772'609), transcript::bad_size},
        {first(13, stream), transcript::data_error},
        {first(stream.size() - 1, stream), transcript::data_error},
        {with_byte(stream, 14, 0xff), transcript::data_error},
    };
    for (const auto& [carried, console] : cases) {
        const RecordedBoot boot(carried);
        EXPECT_EQ(boot.end, Board::End::halted) << boot.board.fault();
        EXPECT_EQ(boot.console.str(), console);
        EXPECT_THAT(boot.stray_accesses, IsEmpty());
        EXPECT_EQ(boot.operations.back(), "boot_main") << "a cache pass over a bad kernel";
    }
}

// Tests the emulator itself: the loader must succeed each time, and the tiny kernel must then end
// in a fault that names its cause, even if it loops.
TEST(Board, BringsEveryKernelToAnEnd) {
    const std::pair<std::vector<uint32_t>, const char*> cases[] = {
        {{0x3c08b806, 0x8d080000}, "nothing at"},                     // a load from 0xb8060000
        {{0x3c08b802, 0xad080000, 0xad080000}, "while it was busy"},  // two bytes to the UART
        {{0x46000000}, "exception"},                                  // add.s
        {{0x42000020}, "stopped"},                                    // wait
        {{0x00000000, 0x1000fffe, 0x00000000}, "still running"},      // a loop
    };
    for (auto [words, fault] : cases) {
        // The board is big-endian, so each word must lie with its highest byte first.
        std::ranges::transform(words, words.begin(), [](uint32_t word) { return htobe32(word); });
        const ByteView code(reinterpret_cast<const uint8_t*>(words.data()), 4 * words.size());
        std::ostringstream console;
        Board board({load_address, link_image(compress(code)).raw}, console);
        ASSERT_EQ(board.run_loader(), Board::End::entered_kernel);
        EXPECT_EQ(board.run_kernel(), Board::End::fault);
        EXPECT_THAT(board.fault(), HasSubstr(fault));
    }
}

}  // namespace
