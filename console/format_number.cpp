#include "console/format_number.h"

namespace {

char digit_character(uint32_t digit, bool upper_case) {
    if (digit < 10) {
        return static_cast<char>('0' + digit);
    }
    return static_cast<char>((upper_case ? 'A' : 'a') + (digit - 10));
}

// Appends `fill` to the `length` bytes in `buffer` until there are `width`; returns the new length.
int32_t fill_to(char* buffer, int32_t length, int32_t width, char fill) {
    while (length < width) {
        buffer[length++] = fill;
    }
    return length;
}

void reverse(char* buffer, int32_t length) {
    for (int32_t low = 0, high = length - 1; low < high; ++low, --high) {
        const char kept = buffer[low];
        buffer[low] = buffer[high];
        buffer[high] = kept;
    }
}

}  // namespace

int32_t format_number(char* buffer, uint32_t value, uint32_t base, bool negative, int32_t width,
                      bool left_adjust, char pad, bool upper_case) {
    // Division yields the last digit first, so the text is built backwards and then turned round.
    int32_t length = 0;
    do {
        buffer[length++] = digit_character(value % base, upper_case);
        value /= base;
    } while (value != 0);

    if (negative) {
        if (!left_adjust && pad == '0' && width > length) {
            length = fill_to(buffer, length, width - 1, '0');
        }
        buffer[length++] = '-';
    }

    const int32_t count = fill_to(buffer, length, width, left_adjust ? ' ' : pad);
    reverse(buffer, left_adjust ? length : count);
    return count;
}
