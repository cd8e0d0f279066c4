// Links a real image, boots it on the board and watches every instruction, load and store.
#pragma once

#include <sstream>

#include "tests/fixtures.h"
#include "tools/board.h"
#include "tools/link.h"

// The memory plan, worked out from the two sizes and not taken from the link.
struct Plan {
    Plan(size_t image_size, size_t stream_size);

    uint32_t stream_end;
    uint32_t stream_start;
    uint32_t globals;
    uint32_t stack_top;
};

struct RecordedBoot {
    explicit RecordedBoot(const Bytes& carried, uint32_t address = 0x80060000,
                          const BootState& state = {});

    Bytes memory(uint32_t address, size_t size) const;
    std::vector<uint32_t> globals() const;
    std::vector<uint32_t> registers() const;

    const Bytes stream;
    const uint32_t load_address;
    const LinkedImage image;
    const Plan plan;
    std::ostringstream console;
    Board board;
    Board::End end;

    // Coprocessor-0, CACHE, SYNC and EHB instructions in order, as "mtc0 12 0x10400000" or
    // "cache 21 0x80060000", with "boot_main" where that is entered.
    std::vector<std::string> operations;
    std::string console_at_last_operation;

    // Loads and stores that the memory plan does not allow.
    std::vector<std::string> stray_accesses;

    std::vector<uint32_t> registers_at_start;
    std::vector<uint32_t> registers_at_main;
    std::vector<uint32_t> globals_at_main;
    size_t stores_before_main = 0;

private:
    void record_instruction(uint32_t address, uint32_t instruction);
    bool is_planned(bool is_write, uint32_t address, uint32_t size) const;

    const uint32_t boot_main_ = image.symbols.at("boot_main");
    const uint32_t work_area_size_ = work_area_size(stream[0]);
};
