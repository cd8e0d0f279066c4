// The smallest kernel that shows a hand-off: it prints what it was handed.
#include "console/print.h"
#include "platform/hardware.h"

extern "C" [[noreturn]] void sample_main(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    console_printf("Sample kernel: a0=%08x a1=%08x a2=%08x a3=%08x\n", a0, a1, a2, a3);
    platform::loop_forever();
}
