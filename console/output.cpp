#include "console/output.h"

#include "platform/hardware.h"

namespace {

void wait_for_transmitter() {
    while ((platform::read_register(platform::UART_LSR) & platform::LSR_THRE) == 0) {
    }
}

}  // namespace

void uart_putc(char character) {
    wait_for_transmitter();
    platform::write_register(platform::UART_THR, static_cast<uint8_t>(character));
    wait_for_transmitter();
}

void console_write(uint32_t /*opaque*/, const char* data, int32_t length) {
    if (length == 1 && data[0] == '\0') {
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        uart_putc(data[i]);
        if (data[i] == '\n') {
            uart_putc('\r');
        }
    }
}
