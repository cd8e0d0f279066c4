// An emulated router: a big-endian 74Kf, RAM full of rubbish, the console UART, and as much of a
// bootloader as it takes to start an image. It has no caches, and runs every program to an end.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "tools/elf_file.h"

struct uc_struct;

// The state in which the bootloader leaves the processor; other registers hold rubbish.
struct BootState {
    std::array<uint32_t, 4> arguments{2, 0x83f80000, 0x83f80100, 0x04000000};
    uint32_t status = 0x0040001f;  // BEV, and all that the loader must clear
    uint32_t config_k0 = 2;        // uncached
};

class Board {
public:
    static constexpr uint32_t ram_start = 0x80000000;
    static constexpr uint32_t ram_size = 64 << 20;

    enum Register : uint32_t { a0 = 4, sp = 29, ra = 31 };
    enum class End { entered_kernel, halted, fault };

    // Called before each instruction.
    using InstructionWatcher = std::function<void(uint32_t address, uint32_t instruction)>;
    // Called before each load and store.
    using MemoryWatcher = std::function<void(bool is_write, uint32_t address, uint32_t size)>;

    Board(const Segment& image, std::ostream& console, const BootState& state = {});
    Board(const Board&) = delete;

    // Both slow the board down, and must be called before it runs.
    void watch_instructions(InstructionWatcher watcher);
    void watch_memory(MemoryWatcher watcher);

    // Runs from the image's first byte, and stops ahead of the kernel's first instruction.
    [[nodiscard]] End run_loader();

    // Gives the kernel a moment, in which it either halts or faults.
    [[nodiscard]] End run_kernel();

    const std::string& fault() const { return fault_; }
    uint32_t read_register(uint32_t number) const;
    uint32_t word_at(uint32_t address) const;
    ByteView ram(uint32_t address, size_t size) const;

private:
    void run_bootloader(const BootState& state);
    void attach_devices();
    End run(uint32_t entry);
    void stop(End end, const std::string& fault = {});
    void enter_block(uint32_t address, uint32_t size);
    uint32_t read_uart(uint64_t offset, unsigned size);
    void write_uart(uint64_t offset, unsigned size, uint64_t value);

    std::vector<uint32_t> ram_;
    std::unique_ptr<uc_struct, void (*)(uc_struct*)> cpu_;
    std::ostream& console_;
    uint32_t entry_;
    InstructionWatcher instruction_watcher_;
    MemoryWatcher memory_watcher_;

    bool in_loader_ = true;
    bool uart_busy_ = true;
    uint32_t block_ = 0;  // the address of the straight run of instructions in hand
    uint64_t instructions_ = 0;
    std::optional<End> end_;
    std::string fault_;
};
