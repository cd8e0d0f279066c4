// The test kernel's only program: prints its arguments and resets the machine.
#include <stdint.h>

namespace {

enum class Call : uint32_t { write = 4004, ioctl = 4054, reboot = 4088 };

constexpr uint32_t console = 1;
constexpr uint32_t drain_output = 0x5405;  // TCSBRK

void system_call(Call call, uint32_t first, uint32_t second, uint32_t third) {
    register uint32_t v0 asm("$2") = static_cast<uint32_t>(call);
    register uint32_t a0 asm("$4") = first;
    register uint32_t a1 asm("$5") = second;
    register uint32_t a2 asm("$6") = third;
    asm volatile("syscall"
                 : "+r"(v0)
                 : "r"(a0), "r"(a1), "r"(a2)
                 : "$1", "$3", "$7", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24",
                   "$25", "hi", "lo", "memory");
}

void print(const char* text) {
    for (; *text != '\0'; ++text) {
        system_call(Call::write, console, reinterpret_cast<uintptr_t>(text), 1);
    }
}

}  // namespace

// Linux leaves argc at sp, and argv above it.
asm(R"(
    .globl  entry
entry:
    addiu   $a0, $sp, 4
    addiu   $sp, -16
    j       init_main
)");

extern "C" void init_main(const char* const* argv) {
    print("init arguments:");
    for (; *argv != nullptr; ++argv) {
        print(" ");
        print(*argv);
    }
    print("\n");
    system_call(Call::ioctl, console, drain_output, 1);
    system_call(Call::reboot, 0xfee1dead, 0x28121969, 0x01234567);  // two passwords, then "restart"
}
