#include "tools/host_plan.h"

#include "loader/boot_main.h"
#include "loader/link_symbols.h"
#include "loader/memory_plan.h"

platform::LinkerSymbol compressed_stream_start;
platform::LinkerSymbol compressed_stream_end;
platform::LinkerSymbol probability_table;

void place_stream(ByteView stream) {
    compressed_stream_start = stub_link_base + 0x1000;
    compressed_stream_end = compressed_stream_start + static_cast<uint32_t>(stream.size());
    const uint32_t globals_start =
        (compressed_stream_end + cache_line_size - 1) & ~(cache_line_size - 1);
    probability_table = globals_start + globals_size + boot_stack_size;

    platform::host::machine = {};
    platform::host::machine.ram[compressed_stream_start] = Bytes(stream.begin(), stream.end());
}

std::optional<platform::host::EnteredKernel> boot_on_host(
    ByteView stream, const std::array<uint32_t, 4>& arguments) {
    place_stream(stream);
    globals = {};
    try {
        boot_main(arguments[0], arguments[1], arguments[2], arguments[3]);
    } catch (const platform::host::EnteredKernel& hand_off) {
        return hand_off;
    } catch (const platform::host::LoopedForever&) {
        return std::nullopt;
    }
}
