// The program behind scripts/bench.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "loader/memory_plan.h"
#include "tools/board.h"
#include "tools/link.h"
#include "tools/stream.h"

namespace {

struct Measurement {
    uint64_t instructions = 0;
    uint32_t loader_size = 0;
    uint32_t stack_use = 0;
};

// Compiled code makes each frame with addiu sp, sp, -size.
bool makes_frame(uint32_t instruction) { return (instruction & 0xffff8000) == 0x27bd8000; }

// Boots the stream behind the given loader object and takes the figures while it runs. They are
// returned only after the hand-over and a byte-for-byte comparison of the unpacked kernel;
// otherwise this throws.
Measurement measure(const Payload& payload, const std::string& loader) {
    const LinkedImage image = link_image(payload.stream, loader);
    const uint32_t stack_top = image.symbols.at("boot_stack_top");
    Measurement result{.loader_size = image.loader_size()};

    std::ostringstream console;
    Board board(unwrap_image(wrap_image(image.raw)), console);
    bool frame_is_new = false;
    board.watch_instructions([&](uint32_t, uint32_t instruction) {
        ++result.instructions;
        // The watcher sees an instruction before it takes effect, so the lowered stack pointer can
        // first be read one instruction later.
        if (frame_is_new) {
            result.stack_use =
                std::max(result.stack_use, stack_top - board.read_register(Board::sp));
        }
        // 0x27bdffe0 lowers sp by 32 and sets the flag; 0x27bd0020, which gives the frame back,
        // does not.
        frame_is_new = makes_frame(instruction);
    });
    if (board.run_loader() != Board::End::entered_kernel ||
        !std::ranges::equal(board.ram(kernel_load_addr, payload.kernel.size()), payload.kernel)) {
        throw std::runtime_error(loader + " did not hand over to the kernel, intact");
    }
    return result;
}

// Dividing as doubles keeps the fraction: 7 by 2 with two decimals gives "3.50".
std::string quotient(uint64_t dividend, uint64_t divisor, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals)
         << static_cast<double>(dividend) / static_cast<double>(divisor);
    return text.str();
}

void print_row(const char* name, const std::string& left, const std::string& right) {
    std::cout << std::left << std::setw(26) << name << std::right << std::setw(15) << left
              << std::setw(15) << right << '\n';
}

int bench(const fs::path& kernel) {
    const Payload payload = load_payload(kernel);
    const size_t size = payload.kernel.size();
    // The std::endl flushes, so the sizes appear before the emulated boots begin.
    std::cout << "kernel " << grouped(size) << " bytes, stream " << grouped(payload.stream.size())
              << " bytes\n"
              << std::endl;

    // Both loaders unpack the same stream, each on a fresh board, so the differences come from the
    // loaders alone.
    const Measurement ours = measure(payload, "loader.o");
    const Measurement plain = measure(payload, "plain_loader.o");
    print_row("", "this loader", "SDK at -O2");
    print_row("instructions", grouped(ours.instructions), grouped(plain.instructions));
    print_row("  per kernel byte", quotient(ours.instructions, size, 2),
              quotient(plain.instructions, size, 2));
    print_row("code and messages, bytes", grouped(ours.loader_size), grouped(plain.loader_size));
    print_row("deepest stack, bytes", grouped(ours.stack_use), grouped(plain.stack_use));
    // A ratio below 1 means that this loader runs fewer instructions than the plain one.
    std::cout << "\nratio of instructions " << quotient(ours.instructions, plain.instructions, 3)
              << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Both uses of argv[1] below rely on this check.
    if (argc != 2) {
        std::cerr << "usage: bench KERNEL\n";
        return 2;
    }
    return exit_status_of([&] { return bench(argv[1]); }, argv[1]);
}
