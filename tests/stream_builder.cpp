/*
 * Encodes symbols with an LZMA range coder. The symbol methods break a symbol into bits, which
 * put_bit, put_tree and put_direct_bit code by narrowing the range in advance(), and then bring
 * the state and position up to date, so calls must come in stream order. Probability counters live
 * in a map under spelled-out context names and start at first use. finish() puts the header before
 * the bytes gathered so far.
 */
#include "tests/stream_builder.h"

#include <algorithm>
#include <bit>

#include "tests/fixtures.h"

using std::to_string;

// Nothing here moves state_ or looks at a match distance, which is right only while no match has
// come before.
StreamBuilder& StreamBuilder::literals(const std::string& text) {
    for (const char character : text) {
        const uint32_t byte = static_cast<uint8_t>(character);
        put_bit(at_position(in_state("is match")), false);
        put_tree("literal " + to_string(position_ % (1 << properties_.lp)) + ' ' +
                     to_string(previous_ >> (8 - properties_.lc)),
                 byte, 8);
        previous_ = byte;
        ++position_;
    }
    return *this;
}

StreamBuilder& StreamBuilder::match(uint32_t distance, uint32_t length) {
    put_bit(at_position(in_state("is match")), true);
    put_bit(in_state("is repeat"), false);
    put_bit("is long", false);
    put_tree(at_position("length"), length - 2, 3);

    // A slot gives the distance's two highest bits and their place; the others follow.
    const uint32_t value = distance - 1;
    // Distance 100 gives value 99, binary 1100011: five low bits and slot 2 * 5 + 3 = 13. The end
    // marker's distance 0 wraps to 0xffffffff, which gives slot 63.
    const uint32_t low_bits = value < 4 ? 0 : std::bit_width(value) - 2;
    const uint32_t slot = 2 * low_bits + (value >> low_bits);
    put_tree("slot " + to_string(std::min(length - 2, 3U)), slot, 6);
    if (slot < 14) {
        put_tree("distance " + to_string(slot), value, low_bits, true);
    } else {
        for (uint32_t bit = low_bits - 1; bit >= 4; --bit) {
            put_direct_bit(value >> bit & 1);
        }
        put_tree("alignment", value, 4, true);
    }
    state_ = state_ < 7 ? 7 : 10;
    position_ += length;
    return *this;
}

StreamBuilder& StreamBuilder::short_repeat() {
    put_bit(at_position(in_state("is match")), true);
    put_bit(in_state("is repeat"), true);
    put_bit(in_state("is older distance"), false);
    put_bit(at_position(in_state("is long repeat")), false);
    state_ = state_ < 7 ? 9 : 11;
    ++position_;
    return *this;
}

Bytes StreamBuilder::finish(uint64_t size) {
    const Bytes header = with_byte(Bytes(13), 0, join_properties(properties_));
    return with_tail(with_size(header, size), low_);
}

void StreamBuilder::put_bit(const std::string& counter, bool bit) {
    uint32_t& odds = counters_.try_emplace(counter, 1024).first->second;
    // The split uses the counter as it was before this bit, as a decoder must. From 1024, a 0 then
    // moves it to 1056 and a 1 to 992.
    const uint32_t bound = (range_ >> 11) * odds;
    odds = bit ? odds - (odds >> 5) : odds + ((2048 - odds) >> 5);
    advance(bit ? bound : 0, bit ? range_ - bound : bound);
}

void StreamBuilder::put_tree(const std::string& name, uint32_t value, uint32_t bits,
                             bool reversed) {
    // The bits sent so far pick the next counter: 5 in three bits uses the name followed by ":",
    // ":1" and ":10".
    std::string path = name + ':';
    for (uint32_t i = 0; i < bits; ++i) {
        const bool bit = value >> (reversed ? i : bits - 1 - i) & 1;
        put_bit(path, bit);
        path += bit ? '1' : '0';
    }
}

void StreamBuilder::put_direct_bit(bool bit) { advance(bit ? range_ / 2 : 0, range_ / 2); }

void StreamBuilder::advance(uint32_t offset, uint32_t range) {
    uint64_t carry = offset;
    // The carry runs back through earlier bytes: adding 1 to 12 ff gives 13 00.
    for (auto byte = low_.rbegin(); carry != 0; ++byte, carry >>= 8) {
        carry += *byte;
        *byte = static_cast<uint8_t>(carry);
    }
    range_ = range;
    // One shift is enough: counters stay between 31 and 2017, so from a range of 2^24 a bit leaves
    // at least 8192 * 31, which is over 2^16.
    if (range_ < 1 << 24) {
        range_ <<= 8;
        low_.push_back(0);
    }
}

std::string StreamBuilder::in_state(const std::string& name) const {
    return name + ' ' + to_string(state_);
}

std::string StreamBuilder::at_position(const std::string& name) const {
    return name + ' ' + to_string(position_ % (1 << properties_.pb));
}
