// The primary caches: their line size and the CACHE instruction's operation codes.
#pragma once

#include "platform/shared_constant.h"

SHARED_CONSTANT(cache_line_size, 32);

SHARED_CONSTANT(hit_writeback_inv_d, 0x15);
SHARED_CONSTANT(hit_invalidate_i, 0x10);
