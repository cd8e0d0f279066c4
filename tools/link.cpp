#include "tools/link.h"

#include <algorithm>
#include <sstream>

#include "loader/memory_plan.h"

namespace {

std::string run_binutil(std::vector<std::string> command, const fs::path& directory) {
    command[0].insert(0, "mips-linux-gnu-");
    ProgramResult result = run_program(command, directory);
    if (!result.succeeded) {
        std::ranges::replace(result.err, '\n', ' ');
        throw std::runtime_error(command[0] + " failed: " + result.err);
    }
    return result.out;
}

std::map<std::string, uint32_t> parse_symbols(const std::string& listing) {
    std::map<std::string, uint32_t> symbols;
    std::istringstream lines(listing);
    uint64_t value = 0;
    for (std::string type, name; lines >> std::hex >> value >> type >> name;) {
        symbols[name] = static_cast<uint32_t>(value);
    }
    return symbols;
}

LinkedImage link(ByteView stream, const std::string& loader) {
    const fs::path objects = QUORVEL_FIRMWARE_DIR "/loader";
    const ScratchDirectory scratch;
    const fs::path& directory = scratch.path();

    StagedFile(directory / "stream.lzma", stream).commit();
    run_binutil({"objcopy", "-I", "binary", "-O", "elf32-tradbigmips", "--rename-section",
                 ".data=.stream,alloc,load,readonly,contents", "stream.lzma", "stream.o"},
                directory);
    run_binutil({"ld", "--fatal-warnings", "--gc-sections", "-T", objects / "loader.ld", "-o",
                 "linked.elf", objects / loader, "stream.o"},
                directory);
    run_binutil({"objcopy", "-O", "binary", "linked.elf", "raw.bin"}, directory);
    return {read_file(directory / "raw.bin"), read_file(directory / "linked.elf"),
            parse_symbols(run_binutil({"nm", "--defined-only", "linked.elf"}, directory))};
}

}  // namespace

uint32_t LinkedImage::loader_size() const {
    return symbols.at("compressed_stream_start") - stub_link_base;
}

LinkedImage link_image(ByteView stream, const std::string& loader) {
    try {
        return link(stream, loader);
    } catch (const std::runtime_error&) {
        // The linker script refuses an image that is too large, but cannot give the figures.
        const uint64_t size = link(Bytes(lzma_header_size), loader).loader_size() + stream.size();
        if (size > kernel_size_limit) {
            throw BadInput("image would be " + grouped(size) + " bytes; at most " +
                           grouped(kernel_size_limit) + " can be copied to its link address");
        }
        throw;
    }
}
