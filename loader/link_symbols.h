// The places of the memory plan that depend on the stream, as loader.ld defines them.
#pragma once

#include "platform/hardware.h"

extern "C" {
extern platform::LinkerSymbol compressed_stream_start;
extern platform::LinkerSymbol compressed_stream_end;
extern platform::LinkerSymbol probability_table;
}
