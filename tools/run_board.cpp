// The program behind scripts/boot: the console goes to standard output, the verdict to standard
// error.
#include <iostream>

#include "tools/board.h"

namespace {

int boot(const fs::path& image) {
    Board board(unwrap_image(read_file(image)), std::cout);
    switch (board.run_loader()) {
    case Board::End::halted:
        std::cerr << "board: the loader halted\n";
        return 1;
    case Board::End::fault:
        std::cerr << "board: fault in the loader: " << board.fault() << '\n';
        return 1;
    case Board::End::entered_kernel:
        break;
    }

    // The loader's work is done. A real kernel soon asks for more than this board has.
    const bool halted = board.run_kernel() == Board::End::halted;
    std::cerr << "board: the kernel was entered, and ran until: "
              << (halted ? "it halted" : board.fault()) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: run_board IMAGE\n";
        return 2;
    }
    return exit_status_of([&] { return boot(argv[1]); }, argv[1]);
}
