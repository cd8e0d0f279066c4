// Kernels, streams and console transcripts that several tests use.
#pragma once

#include "tools/support.h"

// Always the same bytes: a mixture of literals and of repeats from near and far.
Bytes make_kernel(size_t size);

// Always the same bytes, and incompressible.
Bytes make_noise(size_t size);

Bytes first(size_t count, const Bytes& bytes);
Bytes with_byte(Bytes bytes, size_t offset, uint8_t value);
Bytes with_size(Bytes stream, uint64_t size);
Bytes with_tail(Bytes bytes, const Bytes& tail);

// What the SDK asks for, which differs a little between its releases. Resets the host's machine.
uint32_t work_area_size(uint8_t properties_byte);

// All that the loader can say, as it appears on the wire.
namespace transcript {

inline const std::string greeting =
    "\n\r\n\rQuorvel kernel loader for AR7XXX/AR9XXX\n\r"
    "Unpacks and starts the kernel that this image holds\n\r";
inline const std::string halted = "\n\rSystem halted!\n\r";

inline const std::string good_boot =
    greeting + "Decompressing kernel... done!\n\rStarting kernel at 80060000...\n\r\n\r";
inline const std::string bad_properties =
    greeting + "Incorrect LZMA stream properties!\n\r" + halted;
inline const std::string bad_size = greeting + "Incorrect kernel size!\n\r" + halted;
inline const std::string data_error =
    greeting + "Decompressing kernel... failed, data error!\n\r" + halted;

// The one that `stream`'s header must draw, or "" if the header is sound.
std::string refusal_of(ByteView stream);

}  // namespace transcript
