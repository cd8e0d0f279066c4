#include "console/print.h"

#include <stdint.h>

#include "console/format_number.h"
#include "console/output.h"
#include "platform/hardware.h"

namespace {

constexpr int32_t piece_limit = 256;
constexpr char end_piece[] = "";
constexpr char fatal_text[] = "fatal error in lp_Print!";

// What stands between a "%" and its conversion character.
struct Field {
    bool left_adjust;
    char pad;
    int32_t width;
};

void send(const char* piece, int32_t length) { console_write(0, piece, length); }

void require_fits(int32_t length) {
    if (length > piece_limit) {
        send(fatal_text, sizeof fatal_text - 1);
        platform::loop_forever();
    }
}

// The number of bytes in `text` before its first `stop` or its NUL.
int32_t length_until(const char* text, char stop) {
    int32_t length = 0;
    while (text[length] != stop && text[length] != '\0') {
        ++length;
    }
    return length;
}

bool skip(const char*& format, char expected) {
    if (*format != expected) {
        return false;
    }
    ++format;
    return true;
}

// Wraps at 32 bits, so a huge width reads as negative and asks for no fill.
int32_t take_decimal(const char*& format) {
    uint32_t value = 0;
    while (*format >= '0' && *format <= '9') {
        value = value * 10 + static_cast<uint32_t>(*format++ - '0');
    }
    return static_cast<int32_t>(value);
}

Field take_field(const char*& format) {
    skip(format, 'l');
    const bool left_adjust = skip(format, '-');
    const char pad = skip(format, '0') ? '0' : ' ';
    const int32_t width = take_decimal(format);
    if (skip(format, '.')) {
        take_decimal(format);
    }
    return {left_adjust, pad, width};
}

void send_number(char* print_buffer, const Field& field, char conversion, uint32_t base,
                 uint32_t word) {
    require_fits(field.width);  // Sign and digits alone always fit.
    const bool is_signed = conversion == 'd' || conversion == 'D';
    const bool negative = is_signed && static_cast<int32_t>(word) < 0;
    const int32_t length =
        format_number(print_buffer, negative ? -word : word, base, negative, field.width,
                      field.left_adjust, field.pad, conversion == 'X');
    send(print_buffer, length);
}

void send_text(char* print_buffer, const Field& field, const char* text, int32_t text_length) {
    const int32_t length = field.width > text_length ? field.width : text_length;
    require_fits(length);
    const int32_t start = field.left_adjust ? 0 : length - text_length;
    for (int32_t i = 0; i < length; ++i) {
        print_buffer[i] = i >= start && i < start + text_length ? text[i - start] : ' ';
    }
    send(print_buffer, length);
}

}  // namespace

void lp_Print(const char* format, va_list arguments) {
    char print_buffer[piece_limit];

    for (;;) {
        const int32_t run_length = length_until(format, '%');
        require_fits(run_length);
        send(format, run_length);
        format += run_length;
        if (!skip(format, '%')) {
            break;
        }

        const Field field = take_field(format);
        const auto send_next_number = [&](uint32_t base) {
            send_number(print_buffer, field, *format, base, va_arg(arguments, uint32_t));
        };
        switch (*format) {
        case '\0':
            continue;
        case 'b':
            send_next_number(2);
            break;
        case 'o':
        case 'O':
            send_next_number(8);
            break;
        case 'd':
        case 'D':
        case 'u':
        case 'U':
            send_next_number(10);
            break;
        case 'x':
        case 'X':
            send_next_number(16);
            break;
        case 'c': {
            const char character = static_cast<char>(va_arg(arguments, int));
            send_text(print_buffer, field, &character, 1);
            break;
        }
        case 's': {
            const char* string = va_arg(arguments, const char*);
            send_text(print_buffer, field, string, length_until(string, '\0'));
            break;
        }
        default:
            send(format, 1);
        }
        ++format;
    }
    send(end_piece, 1);
}

void console_printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    lp_Print(format, arguments);
    va_end(arguments);
}
