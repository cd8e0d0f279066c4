// Bytes onto the serial line. Both routines wait for the UART for as long as it takes.
#pragma once

#include <stdint.h>

// Returns once the UART has taken `character` and has room for the next.
void uart_putc(char character);

// The sink of lp_Print: sends `length` bytes, with a carriage return after each line feed. A lone
// NUL sends nothing, and neither does a length of 0 or less. `opaque` is not looked at.
void console_write(uint32_t opaque, const char* data, int32_t length);
