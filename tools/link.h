// The last link of the loader, which can only be made once the stream's size is known.
#pragma once

#include <map>

#include "tools/support.h"

struct LinkedImage {
    Bytes raw;  // code, messages and stream
    Bytes elf;  // the same at its link address, with symbols and debugging information
    std::map<std::string, uint32_t> symbols;

    uint32_t loader_size() const;  // code and messages
};

// `loader` names one of the loader objects that the firmware build makes.
LinkedImage link_image(ByteView stream, const std::string& loader = "loader.o");
