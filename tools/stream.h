// The compressed stream that an image carries: a 13-byte header, then range-coded data.
#pragma once

#include <functional>

#include "loader/decode_stream.h"
#include "tools/support.h"

// Suits MIPS code, whose instructions are 4 bytes long and aligned.
inline constexpr LzmaProperties kernel_properties{.lc = 1, .lp = 2, .pb = 2};

// Told how many percent of the work are done.
using Progress = std::function<void(size_t)>;

// A stream that states its size and has no end marker. lc + lp may be 4 at most.
Bytes compress(ByteView kernel, const LzmaProperties& properties = kernel_properties,
               const Progress& progress = {});

// The header's whole 64-bit size field.
uint64_t stated_size(ByteView stream);
void set_stated_size(Bytes& stream, uint64_t size);

struct Payload {
    Bytes stream;
    Bytes kernel;
    uint32_t work_area_size;  // what the decoder will use at `probability_table`
};

// Reads a raw kernel, or a ready stream if the name ends in .lzma. What it returns has been
// unpacked in full by the loader's own decoder.
Payload load_payload(const fs::path& path, const Progress& progress = {});
