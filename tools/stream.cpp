#include "tools/stream.h"

#include <LzmaDec.h>
#include <lzma.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>

#include "loader/link_symbols.h"
#include "loader/memory_plan.h"
#include "tools/elf_file.h"
#include "tools/host_plan.h"

namespace {

constexpr size_t dictionary_size_offset = 1;
constexpr size_t size_offset = 5;
constexpr uint64_t open_size = UINT64_MAX;

void put_little_endian(std::span<uint8_t> field, uint64_t value) {
    for (uint8_t& byte : field) {
        byte = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

std::string kernel_limit_text() {
    return "at most " + grouped(kernel_size_limit) + " fit below the loader";
}

// What a kernel's build leaves beside the raw binary. The loader would jump into any of them.
const struct {
    Bytes magic;
    const char* format;
    const char* advice;
} wrappers[] = {
    {{elf_magic.begin(), elf_magic.end()}, "an ELF file", raw_binary_advice},
    {{0x1f, 0x8b}, "a gzip file", "give the raw binary, which gzip -dc unpacks"},
    {{0xfd, '7', 'z', 'X', 'Z', 0}, "an xz file", "give the raw binary, which xz -dc unpacks"},
    {{0x27, 0x05, 0x19, 0x56}, "a uImage", "give the raw binary that it wraps, vmlinux.bin"},
};
constexpr size_t longest_magic = 6;

void refuse_wrapped(ByteView kernel) {
    for (const auto& [magic, format, advice] : wrappers) {
        if (std::ranges::mismatch(magic, kernel).in1 == magic.end()) {
            throw BadInput(std::string("kernel is ") + format + "; " + advice);
        }
    }
}

// Stricter than the loader, which stops at `limit` and asks no more. A stream has no checksum, so
// only LZMA_FINISH_END, which demands a clean end there, shows damage in its last bytes.
Bytes unpack(Bytes stream, size_t limit, ELzmaFinishMode finish) {
    // The loader ignores the dictionary size and the first range-coded byte.
    put_little_endian({&stream[dictionary_size_offset], 4}, UINT32_MAX);
    const std::span data = std::span(stream).subspan(lzma_header_size);
    if (!data.empty()) {
        data[0] = 0;
    }

    ISzAlloc heap{[](auto, size_t size) { return std::malloc(size); },
                  [](auto, void* block) { std::free(block); }};
    Bytes kernel(limit);
    SizeT kernel_size = limit;
    SizeT data_size = data.size();
    ELzmaStatus status{};
    if (LzmaDecode(kernel.data(), &kernel_size, data.data(), &data_size, stream.data(),
                   LZMA_PROPS_SIZE, finish, &status, &heap) != SZ_OK) {
        throw BadInput("stream is damaged or cut short; compress the kernel again");
    }
    kernel.resize(kernel_size);
    return kernel;
}

// Returns the kernel that a ready stream holds, and writes its size into a header that has none.
Bytes accept_ready_stream(Bytes& stream) {
    if (stream.size() < lzma_header_size) {
        throw BadInput("stream is " + grouped(stream.size()) + " bytes; its header alone takes " +
                       grouped(lzma_header_size));
    }
    if (stream[0] >= properties_byte_limit) {
        throw BadInput("properties byte is " + grouped(stream[0]) + " and must be below " +
                       grouped(properties_byte_limit) + "; compress with xz --format=lzma");
    }

    const uint64_t size = stated_size(stream);
    if (size == open_size) {
        Bytes kernel = unpack(stream, kernel_size_limit + 1, LZMA_FINISH_ANY);
        if (kernel.empty()) {
            throw BadInput("stream holds an empty kernel");
        }
        if (kernel.size() > kernel_size_limit) {
            throw BadInput("stream holds a kernel of " + grouped(kernel.size()) +
                           " bytes or more; " + kernel_limit_text());
        }
        set_stated_size(stream, kernel.size());
        return kernel;
    }

    if (size == 0 || size > kernel_size_limit) {
        throw BadInput("header gives a kernel size of " + grouped(size) +
                       " bytes; it must be at least 1, and " + kernel_limit_text());
    }
    Bytes kernel = unpack(stream, size, LZMA_FINISH_END);
    if (kernel.size() != size) {
        throw BadInput("stream ends after " + grouped(kernel.size()) + " of the " + grouped(size) +
                       " bytes that its header gives; compress the kernel again");
    }
    return kernel;
}

}  // namespace

Bytes compress(ByteView kernel, const LzmaProperties& properties, const Progress& progress) {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    options.lc = properties.lc;
    options.lp = properties.lp;
    options.pb = properties.pb;
    // The loader's window is the kernel itself, so a dictionary that covers it costs nothing.
    options.dict_size =
        std::max(LZMA_DICT_SIZE_MIN, std::bit_ceil(static_cast<uint32_t>(kernel.size())));

    Bytes stream(lzma_header_size);
    stream[0] = join_properties(properties);
    put_little_endian({&stream[dictionary_size_offset], 4}, options.dict_size);
    set_stated_size(stream, kernel.size());

    // LZMA1EXT is LZMA1 with no end marker unless asked for.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream encoder{};
    const std::unique_ptr<lzma_stream, decltype(&lzma_end)> cleanup(&encoder, lzma_end);
    lzma_ret result = lzma_raw_encoder(&encoder, filters);

    Bytes chunk(16384);
    encoder.next_in = kernel.data();
    while (result == LZMA_OK) {
        const size_t remaining = kernel.size() - encoder.total_in;
        encoder.avail_in = std::min(remaining, chunk.size());
        encoder.next_out = chunk.data();
        encoder.avail_out = chunk.size();
        result = lzma_code(&encoder, remaining == 0 ? LZMA_FINISH : LZMA_RUN);
        stream.insert(stream.end(), chunk.data(), encoder.next_out);
        if (progress && remaining != 0) {
            progress(encoder.total_in * 100 / kernel.size());
        }
    }
    if (result != LZMA_STREAM_END) {
        throw std::runtime_error("cannot compress: liblzma error " + std::to_string(result));
    }
    return stream;
}

uint64_t stated_size(ByteView stream) {
    uint64_t size = 0;
    for (size_t i = lzma_header_size; i > size_offset; --i) {
        size = size << 8 | stream[i - 1];
    }
    return size;
}

void set_stated_size(Bytes& stream, uint64_t size) {
    put_little_endian({&stream[size_offset], 8}, size);
}

Payload load_payload(const fs::path& path, const Progress& progress) {
    const bool is_ready_stream = path.string().ends_with(".lzma");
    const uint64_t size = size_of_file(path);
    if (size == 0) {
        throw BadInput("file is empty");
    }
    // An ELF file with its symbols is often far above the limit, but its size is not the trouble.
    refuse_wrapped(read_file(path, longest_magic));
    if (size > kernel_size_limit) {
        throw BadInput((is_ready_stream ? "stream is " : "kernel is ") + grouped(size) +
                       " bytes; " + kernel_limit_text());
    }

    Bytes stream;
    Bytes kernel;
    if (is_ready_stream) {
        stream = read_file(path);
        kernel = accept_ready_stream(stream);
        refuse_wrapped(kernel);
    } else {
        kernel = read_file(path);
        stream = compress(kernel, kernel_properties, progress);
    }

    auto& ram = platform::host::machine.ram;
    if (!boot_on_host(stream) || ram.at(kernel_load_addr) != kernel) {
        throw BadInput("the loader does not unpack this kernel intact; the fault is ours");
    }
    const size_t work_area_size = ram.at(probability_table).size();
    return {std::move(stream), std::move(kernel), static_cast<uint32_t>(work_area_size)};
}
