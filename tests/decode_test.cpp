/*
 * Runs decode_stream on the host's model of the machine and checks both its verdict and the bytes
 * that it leaves. decode() is the common path: it places a stream in the model's RAM, covers the
 * output with dots, and starts the decoder behind the 13-byte header. The tests then read the
 * output block back. They share one global machine, so that block speaks only for the latest call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "loader/decode_stream.h"
#include "loader/link_symbols.h"
#include "tests/fixtures.h"
#include "tests/stream_builder.h"
#include "tools/host_plan.h"
#include "tools/stream.h"

namespace {

using enum decode_result;
using platform::host::machine;

constexpr uint32_t output = 0x80060000;

// What is not written shows as '.'.
decode_result decode(const Bytes& stream, uint32_t limit) {
    place_stream(stream);
    machine.ram[output] = Bytes(limit, '.');
    // The work area starts at 0, so the check below shows that decode_stream itself sets it, even
    // when it fails.
    DecoderState state{.properties = split_properties(stream[0]), .work_area = 0};
    const uint32_t data = compressed_stream_start + 13;
    const auto result = decode_stream(state, data, compressed_stream_end - data, output, limit);
    EXPECT_EQ(state.work_area, probability_table);
    EXPECT_EQ(machine.ram.at(compressed_stream_start), stream);
    return result;
}

std::string output_text() { return {machine.ram[output].begin(), machine.ram[output].end()}; }

TEST(Decode, UnpacksWhatACompressorWrote) {
    const Bytes kernel = make_kernel(100'000);
    for (const LzmaProperties properties : {kernel_properties, {0, 0, 0}, {3, 0, 2}, {0, 4, 4}}) {
        EXPECT_EQ(decode(compress(kernel, properties), 100'000), success);
        EXPECT_EQ(machine.ram[output], kernel);
    }
}

TEST(Decode, EndsEachKindOfStreamAsItShould) {
    const auto abc = [] { return StreamBuilder().literals("abc"); };
    Bytes corrupt_marker = abc().end_marker().finish(0);
    // This harms only a decoder that reads as far as the marker: the same bytes succeed with a
    // limit of 3 and fail with a limit of 6.
    ++corrupt_marker.back();

    const struct {
        const char* name;
        Bytes stream;
        decode_result result;
        std::string output;  // as long as the limit
    } cases[] = {
        {"limit of 0", abc().finish(0), success, ""},
        {"limit between literals", abc().finish(0), success, "ab"},
        {"limit inside a match", abc().match(2, 9).finish(0), success, "abcbcb"},
        {"limit ahead of a bad match", abc().match(9, 2).finish(0), success, "abc"},
        {"limit ahead of a corrupt marker", corrupt_marker, success, "abc"},
        {"marker ahead of the limit", abc().end_marker().finish(0), success, "abc..."},
        {"marker alone", StreamBuilder().end_marker().finish(0), success, "..."},
        {"corrupt marker", corrupt_marker, data_error, "abc..."},
        {"match from the first byte", abc().match(3, 2).short_repeat().finish(0), success,
         "abcabc"},
        {"match from before it", abc().match(4, 3).finish(0), data_error, "abc..."},
        {"match first", StreamBuilder().match(1, 2).finish(0), data_error, ".."},
        {"repeat first", StreamBuilder().short_repeat().finish(0), data_error, "."},
        {"first byte not 0", with_byte(abc().finish(0), 13, 0x5a), success, "abc"},
        {"bytes behind the end", with_tail(abc().finish(0), make_noise(40)), success, "abc"},
        {"largest properties", StreamBuilder({8, 4, 4}).literals("abab").finish(0), success,
         "abab"},
    };
    // The expected text also sets the limit: "abc..." allows 6 bytes and shows that 3 were
    // written. After abc, match(2, 9) copies from two bytes back, which gives b, c, b before the
    // limit of 6 cuts the rest.
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.stream, static_cast<uint32_t>(c.output.size())), c.result) << c.name;
        EXPECT_EQ(output_text(), c.output) << c.name;
    }
}

TEST(Decode, ReachesBackPastTheHeadersDictionary) {
    // The text is 3 + 70,000 bytes long, so a distance of 70,003 reaches its very first byte and
    // the 3 bytes copied are "far".
    const std::string text = "far" + std::string(70'000, ' ');
    EXPECT_EQ(decode(StreamBuilder().literals(text).match(70'003, 3).finish(0), 70'006), success);
    EXPECT_EQ(output_text(), text + "far");
}

// Among these is the cut that takes only the byte of the final normalisation.
TEST(Decode, FailsOnEveryCutAndWritesNoWrongByte) {
    for (uint32_t size = 290; size < 300; ++size) {
        const Bytes kernel = make_kernel(size);
        const Bytes stream = compress(kernel);
        // decode() skips 13 bytes without looking, so a cut must leave the whole header.
        for (size_t length = 13; length < stream.size(); ++length) {
            ASSERT_EQ(decode(first(length, stream), size), data_error) << length;
            // If only dots are left, npos + 1 wraps to 0 and nothing is compared. A kernel byte
            // that is itself a dot can only shorten the comparison.
            const size_t written = output_text().find_last_not_of('.') + 1;
            ASSERT_EQ(first(written, machine.ram[output]), first(written, kernel)) << length;
        }
    }
}

TEST(Decode, SetsTheWorkAreaEvenWhenNoSymbolIsDecoded) {
    // An LZMA range decoder takes five bytes before the first symbol, so with a limit of 0 five
    // are enough and four are not.
    for (size_t input_size = 0; input_size <= 5; ++input_size) {
        const Bytes stream = first(13 + input_size, StreamBuilder().finish(0));
        EXPECT_EQ(decode(stream, 0), input_size == 5 ? success : data_error) << input_size;

        const Bytes& area = machine.ram[probability_table];
        const std::span counters(reinterpret_cast<const uint16_t*>(area.data()), area.size() / 2);
        EXPECT_GE(counters.size(), 7'990U);
        EXPECT_LE(counters.size(), 8'192U);  // Newer releases of the SDK take a few more.
        EXPECT_TRUE(std::ranges::all_of(counters, [](uint16_t odds) { return odds == 1024; }));
    }
}

}  // namespace
