#pragma once

#include <stdint.h>

// Renders one numeric field as printf would: "  -42", "-0042" if `pad` is '0', "-42  " if
// `left_adjust`, which ignores `pad`. `value` is the magnitude, and bases 2 to 36 work. Returns the
// field's length; it is not terminated. A `buffer` of max(width, 33) bytes is always enough.
[[nodiscard]] int32_t format_number(char* buffer, uint32_t value, uint32_t base, bool negative,
                                    int32_t width, bool left_adjust, char pad, bool upper_case);
