// Formatted printing. The language resembles printf's but is not the same:
//
//     % [l] [-] [0] [width] [.digits] conversion
//
//     b  binary      d D  signed decimal      x X  hexadecimal      c  character
//     o O  octal     u U  unsigned decimal                          s  string
//
// Numbers are 32-bit words; "l" and ".digits" are accepted and ignored. Any other conversion
// character prints as itself and takes no argument.
//
// A run of literal text, or one conversion's text, may be 256 bytes long. A longer one prints
// "fatal error in lp_Print!" and stops the processor.
#pragma once

#include <stdarg.h>

void console_printf(const char* format, ...);

// Hands console_write each literal run and each conversion's text as one piece, then a lone NUL.
void lp_Print(const char* format, va_list arguments);
