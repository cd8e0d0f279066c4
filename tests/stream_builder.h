// Writes an LZMA stream symbol by symbol, so that it can hold what no compressor would write.
#pragma once

#include <map>

#include "loader/decode_stream.h"
#include "tools/support.h"

class StreamBuilder {
public:
    explicit StreamBuilder(const LzmaProperties& properties = {.lc = 1, .lp = 2, .pb = 2})
        : properties_(properties) {}

    // Literals must come ahead of every other symbol.
    StreamBuilder& literals(const std::string& text);

    // A distance of 1 is the latest byte. Lengths run from 2 to 9.
    StreamBuilder& match(uint32_t distance, uint32_t length);
    StreamBuilder& end_marker() { return match(0, 2); }

    // One byte from the latest distance.
    StreamBuilder& short_repeat();

    // The stream, behind a header that states `size` and the smallest dictionary.
    Bytes finish(uint64_t size);

private:
    void put_bit(const std::string& counter, bool bit);
    void put_tree(const std::string& name, uint32_t value, uint32_t bits, bool reversed = false);
    void put_direct_bit(bool bit);
    void advance(uint32_t offset, uint32_t range);
    std::string in_state(const std::string& name) const;
    std::string at_position(const std::string& name) const;

    LzmaProperties properties_;
    std::map<std::string, uint32_t> counters_;
    Bytes low_ = Bytes(5);  // the low end of the range, as one long number: the stream so far
    uint32_t range_ = 0xffffffff;
    uint32_t state_ = 0;
    uint32_t position_ = 0;
    uint32_t previous_ = 0;
};
