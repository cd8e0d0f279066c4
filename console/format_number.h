#pragma once

#include <stdint.h>

// Writes `value` in `base` (2 to 36) to `buffer`, behind a "-" if `negative`, filled up to `width`:
// with spaces on the right if `left_adjust`, else with `pad` on the left, where zeros go behind the
// sign. Returns the number of bytes written, at most the larger of `width` and 33; adds no NUL.
[[nodiscard]] int32_t format_number(char* buffer, uint32_t value, uint32_t base, bool negative,
                                    int32_t width, bool left_adjust, char pad, bool upper_case);
