#pragma once

#include <stdint.h>

struct LzmaProperties {
    uint32_t lc;  // literal context bits, 0-8
    uint32_t lp;  // literal position bits, 0-4
    uint32_t pb;  // position bits, 0-4
};

// A stream's first byte holds all three properties, and is valid below this.
inline constexpr uint32_t properties_byte_limit = 9 * 5 * 5;

[[nodiscard]] constexpr LzmaProperties split_properties(uint32_t byte) {
    return {.lc = byte % 9, .lp = byte % 45 / 9, .pb = byte / 45};
}

[[nodiscard]] constexpr uint8_t join_properties(const LzmaProperties& properties) {
    return static_cast<uint8_t>(properties.lc + 9 * (properties.lp + 5 * properties.pb));
}

struct DecoderState {
    LzmaProperties properties;
    uint32_t work_area;  // set by decode_stream
};

enum class decode_result { success, data_error };

// Unpacks the range-coded data at `input` to `output`. Success is reaching `output_limit`, even in
// the middle of a match, or a sound end marker before it. Whatever the data, it reads no more than
// `input_size` bytes, and writes only below the limit and in the work area at `probability_table`.
[[nodiscard]] decode_result decode_stream(DecoderState& decoder_state, uint32_t input,
                                          uint32_t input_size, uint32_t output,
                                          uint32_t output_limit);
