/*
 * Runs format_number over a table of values and options and compares both results of the call: the
 * characters it leaves in the buffer and the count it returns. The rows spell out just the options
 * that differ from the defaults, which stand for plain decimal without padding.
 */
#include <gtest/gtest.h>

#include "console/format_number.h"

namespace {

TEST(NumberFormat, WritesExactlyItsText) {
    const struct {
        // Designated initializers must follow the order of declaration, so moving a field here
        // breaks the rows that name it.
        std::string text;
        uint32_t value;
        uint32_t base = 10;
        bool negative = false;
        // The width counts the sign: -123 in seven columns gets three fill characters. Zeros go
        // behind the sign, as in "-000123", but '*' goes ahead of it.
        int32_t width = 0;
        bool left_adjust = false;
        char pad = ' ';
        bool upper_case = false;
    } cases[] = {
        {.text = "0", .value = 0},
        {.text = "10", .value = 10, .width = 1},
        {.text = "4294967295", .value = 0xffffffff},
        {.text = "37777777777", .value = 0xffffffff, .base = 8},
        {.text = "9abcdef0", .value = 0x9abcdef0, .base = 16},
        {.text = "9ABCDEF0", .value = 0x9abcdef0, .base = 16, .upper_case = true},
        {.text = "z", .value = 35, .base = 36},
        {.text = "-0", .value = 0, .negative = true},
        {.text = "-" + std::string(32, '1'), .value = 0xffffffff, .base = 2, .negative = true},
        {.text = "000123", .value = 123, .width = 6, .pad = '0'},
        {.text = "   -123", .value = 123, .negative = true, .width = 7},
        {.text = "***-123", .value = 123, .negative = true, .width = 7, .pad = '*'},
        {.text = "-000123", .value = 123, .negative = true, .width = 7, .pad = '0'},
        {.text = "-0123", .value = 123, .negative = true, .width = 5, .pad = '0'},
        {.text = "-123", .value = 123, .negative = true, .width = 4, .pad = '0'},
        {.text = "-123", .value = 123, .negative = true, .width = 3, .pad = '0'},
        {.text = "-42", .value = 42, .negative = true, .width = INT32_MIN, .pad = '0'},
        {.text = "-1  ", .value = 1, .negative = true, .width = 4, .left_adjust = true, .pad = '0'},
        {.text = "123 ", .value = 123, .width = 4, .left_adjust = true, .pad = '0'},
        {.text = std::string(999, ' ') + "7", .value = 7, .width = 1000},
    };
    for (const auto& c : cases) {
        // One byte longer than the text: for "10" the buffer starts as "###" and has to end as
        // "10#", so a terminator or an extra character shows.
        std::string buffer(c.text.size() + 1, '#');
        const int32_t count = format_number(buffer.data(), c.value, c.base, c.negative, c.width,
                                            c.left_adjust, c.pad, c.upper_case);
        EXPECT_EQ(buffer, c.text + '#');
        EXPECT_EQ(count, std::ssize(c.text)) << c.text;
    }
}

}  // namespace
