/*
 * Feeds formats to console_printf and checks what reaches console_write, which is defined here to
 * store its pieces in a shared vector. print() empties that vector, makes the call and returns a
 * copy, so the tables can be built first and compared afterwards. One test joins the pieces and
 * checks the text; the other two check where one piece ends and the next begins.
 */
#include "console/print.h"

#include <gtest/gtest.h>

#include <numeric>

#include "console/output.h"
#include "platform/hardware.h"

namespace {

using namespace std::string_literals;
using Pieces = std::vector<std::string>;

// The s suffix keeps the zero byte; from a plain "\0" the string would be empty. This one-byte
// piece is expected last whenever the printer returns.
const std::string end_piece = "\0"s;
const std::string fatal = "fatal error in lp_Print!";
const std::string stopped = "<loops for ever>";

Pieces sink;

struct Printed {
    std::string format;
    Pieces pieces;
};

// Arguments are taken by value, so a string literal arrives as a const char*.
Printed print(const std::string& format, auto... arguments) {
    sink.clear();
    try {
        console_printf(format.c_str(), arguments...);
    } catch (const platform::host::LoopedForever&) {
        // What was sent before the stop stays ahead of this mark: "a%257d" leaves "a", the fatal
        // text and the mark, with no end piece.
        sink.push_back(stopped);
    }
    return {format, sink};
}

std::string spaces(size_t count) { return std::string().append(count, ' '); }

TEST(Print, SpeaksTheWholeFormatLanguage) {
    // Widths are expected to wrap at 32 bits: 4294967301 is 2^32 + 5, so 7 comes out five columns
    // wide, while 2147483648 and 4294967295 turn negative and add no padding. The character 0x141
    // prints as its low byte, 0x41.
    const std::pair<Printed, std::string> cases[] = {
        {print("%d %d %D %d", 123, -123, -5, 0x80000000), "123 -123 -5 -2147483648"},
        {print("%u %U", 0xffffffff, 0x80000000), "4294967295 2147483648"},
        {print("%o %O %b %b", 8, 9, 5, 0), "10 11 101 0"},
        {print("%b", 0xffffffff), std::string(32, '1')},
        {print("%x %X", 0xfedcba98, 0xfedcba98), "fedcba98 FEDCBA98"},
        {print("%d", 1, 2, 3), "1"},
        {print("\xe9\xa5"), "\xe9\xa5"},

        // Flags and widths, each forgotten after its conversion.
        {print("%5d]%-5d]%05d]%d", -123, -123, -123, 1), " -123]-123 ]-0123]1"},
        {print("%-05d]%007d]%00d]%2d", 123, 42, 42, 12345), "123  ]0000042]42]12345"},
        {print("%ld %lx %l-5d]", 42, 255, 42), "42 ff 42   ]"},
        {print("%5.3d %.d %.1s", 42, 42, "abc"), "   42 42 abc"},
        {print("%4294967301d]", 7), "    7]"},
        {print("%2147483648d]%4294967295s]", 7, "xy"), "7]xy]"},
        {print("%2147483648c]%-4294967295c]", 'A', 'B'), "A]B]"},

        // Characters and strings are filled with spaces only.
        {print("%c]%0c]%3c]%03c]%-3c]", 0x141, 'B', 'C', 'D', 'E'), "A]B]  C]  D]E  ]"},
        {print("%2c]%-2c]", 0, 0), " \0]\0 ]"s},
        {print("%s]%5s]%05s]%-5s]%2s", "50%d", "abc", "abc", "abc", "abc"),
         "50%d]  abc]  abc]abc  ]abc"},
        {print("%s]%-3s]", "", ""), "]   ]"},

        // What names no conversion prints as itself and leaves the argument to the next one.
        {print("%% %5% %-5q %B %C %S %d", 1), "% % q B C S 1"},
        {print("%+d % d %#x %d", 1), "+d  d #x 1"},
        {print("%0-5d %--5d %-ld %lld %..d %d", 1), "-5d -5d ld ld .d 1"},

        // The format may end anywhere.
        {print("abc%l"), "abc"},
        {print("abc%-"), "abc"},
        {print("abc%05"), "abc"},
        {print("abc%.3"), "abc"},
    };
    for (const auto& [printed, text] : cases) {
        // The ""s seed makes the running sum a std::string; a bare "" would make it a pointer.
        EXPECT_EQ(std::accumulate(printed.pieces.begin(), printed.pieces.end(), ""s),
                  text + end_piece)
            << printed.format;
    }
}

TEST(Print, HandsTheSinkOnePiecePerRunAndConversion) {
    // The plain text before a conversion is a piece even when empty, so "%d%d" gives five pieces
    // and then the end piece.
    const std::pair<Printed, Pieces> cases[] = {
        {print("at %08x...\n\n", 0x80060000), {"at ", "80060000", "...\n\n", end_piece}},
        {print("done!\n"), {"done!\n", end_piece}},
        {print(""), {"", end_piece}},
        {print("%d%d", 1, 2), {"", "1", "", "2", "", end_piece}},
        {print("abc%"), {"abc", "", end_piece}},
        {print("%-5q"), {"", "q", "", end_piece}},
        {print("%s%c", "", 0), {"", "", "", "\0"s, "", end_piece}},
    };
    for (const auto& [printed, pieces] : cases) {
        EXPECT_EQ(printed.pieces, pieces) << printed.format;
    }
}

TEST(Print, SendsAPieceOf256BytesAndStopsForEverAtALongerOne) {
    // The limit of 256 holds for one piece, not for the whole output, and for plain runs as well
    // as conversions. "%257q" passes because the width has no effect on a letter that names no
    // conversion.
    const std::pair<Printed, Pieces> cases[] = {
        {print(spaces(256)), {spaces(256), end_piece}},
        {print("%256d", 1), {"", spaces(255) + "1", "", end_piece}},
        {print("%256c", 'A'), {"", spaces(255) + "A", "", end_piece}},
        {print("%-256s", "abc"), {"", "abc" + spaces(253), "", end_piece}},
        {print("%s", spaces(256).c_str()), {"", spaces(256), "", end_piece}},
        {print("%257q"), {"", "q", "", end_piece}},

        {print(spaces(257)), {fatal, stopped}},
        {print("a%257d", 1), {"a", fatal, stopped}},
        {print("%257c", 'A'), {"", fatal, stopped}},
        {print("%2147483647c", 'A'), {"", fatal, stopped}},
        {print("%257s", "abc"), {"", fatal, stopped}},
        {print("%s", spaces(257).c_str()), {"", fatal, stopped}},
        {print("%d" + spaces(257), 1), {"", "1", fatal, stopped}},
    };
    for (const auto& [printed, pieces] : cases) {
        EXPECT_EQ(printed.pieces, pieces) << printed.format;
    }
}

}  // namespace

// The linker takes this sink in place of the console library's.
void console_write(uint32_t opaque, const char* data, int32_t length) {
    EXPECT_EQ(opaque, 0U);
    // Copies by length, so zero bytes survive and an empty piece still counts.
    sink.emplace_back(data, data + length);
}
