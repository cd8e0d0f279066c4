// What the link and `startup` do for the loader, done for its host build.
#pragma once

#include <optional>

#include "platform/hardware.h"
#include "tools/support.h"

// Resets the host's machine to hold `stream` alone, and points the link symbols at it.
void place_stream(ByteView stream);

// Runs boot_main over `stream`. Yields the hand-off, or nothing if the loader halted; the rest is
// in platform::host::machine.
std::optional<platform::host::EnteredKernel> boot_on_host(
    ByteView stream, const std::array<uint32_t, 4>& arguments = {});
