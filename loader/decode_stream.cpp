// The one firmware file that knows the LZMA SDK.
#include "loader/decode_stream.h"

#include <LzmaDec.h>

#include "loader/link_symbols.h"

namespace {

constexpr CLzmaProb even_odds = 1024;

// The SDK's one allocation. It sets its counters only when it reaches the first symbol; setting
// them here leaves the work area defined after every outcome.
void* claim_work_area(size_t size) {
    auto* counters = static_cast<CLzmaProb*>(
        platform::memory_at(platform::address_of(probability_table), static_cast<uint32_t>(size)));
    for (size_t i = 0; i < size / sizeof *counters; ++i) {
        counters[i] = even_odds;
    }
    return counters;
}

}  // namespace

decode_result decode_stream(DecoderState& decoder_state, uint32_t input, uint32_t input_size,
                            uint32_t output, uint32_t output_limit) {
    decoder_state.work_area = platform::address_of(probability_table);

    // `auto`, because the type of the first parameter differs between releases of the SDK.
    ISzAlloc allocator;
    allocator.Alloc = [](auto, size_t size) { return claim_work_area(size); };
    allocator.Free = [](auto, void*) {};

    // The SDK bounds distances by the dictionary size, but our window is all of the output.
    const Byte properties[LZMA_PROPS_SIZE] = {join_properties(decoder_state.properties), 0xff, 0xff,
                                              0xff, 0xff};
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    if (LzmaDec_AllocateProbs(&decoder, properties, sizeof properties, &allocator) != SZ_OK ||
        input_size == 0) {
        return decode_result::data_error;
    }
    decoder.dic = static_cast<Byte*>(platform::memory_at(output, output_limit));
    decoder.dicBufSize = output_limit;
    LzmaDec_Init(&decoder);

    ELzmaStatus status;
    const auto feed = [&](const Byte* bytes, SizeT size) {
        return LzmaDec_DecodeToDic(&decoder, output_limit, bytes, &size, LZMA_FINISH_ANY,
                                   &status) == SZ_OK;
    };

    // The first byte carries no information, yet the SDK insists on 0: it gets one of ours.
    const Byte zero = 0;
    const auto* data = static_cast<const Byte*>(platform::memory_at(input, input_size));
    if (!feed(&zero, 1) || !feed(data + 1, input_size - 1)) {
        return decode_result::data_error;
    }

    // The SDK would wait for more input; there is no more. If just the byte that closes a symbol is
    // missing, it has held that symbol back, which changes the output but not the outcome.
    return status == LZMA_STATUS_NEEDS_MORE_INPUT ? decode_result::data_error
                                                  : decode_result::success;
}
