// The program behind scripts/make-image.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "platform/hardware.h"
#include "tools/elf_file.h"
#include "tools/link.h"
#include "tools/stream.h"

namespace {

constexpr uint32_t kseg0 = 0x80000000;
constexpr uint32_t mebibyte = 1 << 20;

void show_progress(size_t percent) {
    if (percent < 100) {
        std::cerr << "\rCompressing... " + std::to_string(percent) + '%';
    } else {
        std::cerr << "\r\x1b[K";
    }
}

// For the short time in which there are temporary files to remove.
void hold_signals() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
}

int make_image(const fs::path& kernel, const fs::path& output) {
    std::error_code either_is_missing;
    if (fs::equivalent(kernel, write_target(output), either_is_missing)) {
        throw BadInput("the image would replace its own kernel; name another output");
    }
    const Payload payload = load_payload(kernel, isatty(STDERR_FILENO) ? show_progress : nullptr);

    hold_signals();
    const LinkedImage linked = link_image(payload.stream);
    const Bytes image = wrap_image(linked.raw);
    const fs::path debug_path = fs::path(QUORVEL_BUILD_DIR) / "linked" / output.filename();

    StagedFile staged_image(output, image);
    fs::create_directories(debug_path.parent_path());
    StagedFile(debug_path, linked.elf).commit();
    staged_image.commit();

    const uint32_t ram = linked.symbols.at("probability_table") + payload.work_area_size - kseg0;
    std::cout << "kernel   " << grouped(payload.kernel.size()) << " bytes\n"
              << "stream   " << grouped(payload.stream.size()) << " bytes\n"
              << "image    " << grouped(image.size()) << " bytes\n"
              << "RAM      " << grouped(ram) << " bytes, so a board with "
              << (ram + mebibyte - 1) / mebibyte << " MiB or more\n"
              << "UART     " << hex(platform::uart_base) << '\n'
              << "symbols  " << debug_path.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_image KERNEL OUTPUT\n";
        return 2;
    }
    return exit_status_of([&] { return make_image(argv[1], argv[2]); }, argv[1]);
}
