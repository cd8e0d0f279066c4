#include <gtest/gtest.h>

#include "console/output.h"
#include "console/print.h"
#include "platform/hardware.h"

namespace {

using namespace std::string_literals;
using platform::host::Access;
using platform::host::machine;

TEST(ConsoleOutput, WaitsForTheTransmitterBeforeAndAfterEachByte) {
    machine = {};
    machine.line_status = {0x00, 0xffffffdf, 0x20, 0x40, 0x61};

    uart_putc('\xe9');

    const std::vector<Access> expected{
        {Access::Kind::read, 0xb8020014, 0x00}, {Access::Kind::read, 0xb8020014, 0xffffffdf},
        {Access::Kind::read, 0xb8020014, 0x20}, {Access::Kind::write, 0xb8020000, 0xe9},
        {Access::Kind::read, 0xb8020014, 0x40}, {Access::Kind::read, 0xb8020014, 0x61},
    };
    EXPECT_EQ(machine.accesses, expected);
}

TEST(ConsoleOutput, AddsACarriageReturnToLineFeedsAndDropsOnlyALoneNul) {
    const struct {
        const char* data;
        int32_t length;
        std::string wire;
    } cases[] = {
        {"done!\n", 6, "done!\n\r"},
        {"\n\n", 2, "\n\r\n\r"},
        {"\r\n", 2, "\r\n\r"},
        {"\n", 1, "\n\r"},
        {"\x8a", 1, "\x8a"},
        {"abc", 2, "ab"},
        {"\0", 1, ""},
        {"\0 ", 2, "\0 "s},
        {nullptr, 0, ""},
        {nullptr, -1, ""},
        {nullptr, INT32_MIN, ""},
    };
    for (const auto& [data, length, wire] : cases) {
        machine = {};
        console_write(0xdeadbeef, data, length);
        EXPECT_EQ(machine.wire, wire) << "length " << length;
    }
}

TEST(ConsoleOutput, CarriesAFormattedMessageToTheWire) {
    machine = {};
    console_printf("Starting kernel at %08x...%c\n\n", 0x80060000, 0);
    EXPECT_EQ(machine.wire, "Starting kernel at 80060000...\n\r\n\r");
}

}  // namespace
