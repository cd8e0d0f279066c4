/*
 * Emulates a big-endian MIPS board with RAM and a UART, using Unicorn. The constructor prepares
 * the state that a bootloader would leave and copies the image in; run_loader() and run_kernel()
 * then start the processor. Hooks called from inside the emulation follow blocks, device accesses
 * and faults, and end a run through stop(), which sets end_ for run() to return. Watchers must be
 * added before the run that they are to see, and run_loader() comes before run_kernel(), which
 * switches in_loader_ off for good.
 */
#include "tools/board.h"

#include <endian.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <utility>

#include "loader/memory_plan.h"

namespace {

// The board's own figures, not platform/'s, so that a wrong one there shows here.
constexpr uint32_t uart_physical = 0x18020000;
constexpr uint32_t uart_transmit = 0x00;
constexpr uint32_t uart_line_status = 0x14;
constexpr uint32_t uart_idle = 0x60;

// Twice what the largest kernel would take if it were noise, the slowest thing to unpack.
constexpr uint64_t loader_instruction_limit = uint64_t{400} * kernel_size_limit;
constexpr uint64_t kernel_instruction_limit = 10'000'000;

// The branch offset counts words from the delay slot, so -1 leads back to the branch itself.
constexpr uint32_t branch_to_self = 0x1000ffff;
constexpr uint32_t nop = 0;

// Adding 1 keeps index 0 from yielding 0. Multiplying by an odd number is one-to-one in 32 bits,
// so different indices give different words.
constexpr uint32_t rubbish(uint32_t index) { return (index + 1) * 0x9e3779b1; }

// Repeats after a prime number of words, so that no two aligned areas look alike.
void fill_with_rubbish(std::span<uint32_t> words) {
    size_t filled = 4099;
    for (uint32_t i = 0; i < filled; ++i) {
        words[i] = rubbish(i);
    }
    // The filled part doubles: 4099, 8198, 16396 words and so on. Copying whole periods from the
    // front keeps the pattern going, and min() cuts the last copy at the end of RAM.
    for (; filled < words.size(); filled *= 2) {
        std::copy_n(words.begin(), std::min(filled, words.size() - filled), &words[filled]);
    }
}

void check(uc_err error) {
    if (error != UC_ERR_OK) {
        throw std::runtime_error(std::string("cannot set up the emulator: ") + uc_strerror(error));
    }
}

uc_engine* open_processor() {
    uc_engine* cpu = nullptr;
    check(uc_open(UC_ARCH_MIPS, static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &cpu));
    // Unicorn takes a model only while the engine is still unused, so this comes right after
    // opening it.
    check(uc_ctl_set_cpu_model(cpu, UC_CPU_MIPS32_74KF));
    return cpu;
}

void write_register(uc_engine* cpu, uint32_t number, uint32_t value) {
    check(uc_reg_write(cpu, static_cast<int>(UC_MIPS_REG_0 + number), &value));
}

// `callback` gets `board` as its last argument, for every address.
void add_hook(uc_engine* cpu, int type, Board* board, auto* callback) {
    uc_hook handle = 0;
    // A start above the end, here 1 and 0, is Unicorn's way to ask for the whole address range.
    check(uc_hook_add(cpu, &handle, type, reinterpret_cast<void*>(callback), board, 1, 0));
}

Board& self(void* board) { return *static_cast<Board*>(board); }

}  // namespace

Board::Board(const Segment& image, std::ostream& console, const BootState& state)
    : ram_(ram_size / 4),
      cpu_(open_processor(), [](uc_engine* cpu) { uc_close(cpu); }),
      console_(console),
      entry_(image.address) {
    // The start is tested first, for the subtraction would wrap on an address below RAM.
    if (image.address < ram_start || image.address - ram_start + image.bytes.size() > ram_size) {
        throw BadInput("image of " + grouped(image.bytes.size()) + " bytes at " +
                       hex(image.address) + " lies outside the board's RAM");
    }
    // The order matters: the bootloader's short program overwrites the start of the rubbish, and
    // the image goes in after it so that it arrives whole. The hooks come last, so the setup
    // program is not counted.
    fill_with_rubbish(ram_);
    check(uc_mem_map_ptr(cpu_.get(), 0, ram_size, UC_PROT_ALL, ram_.data()));
    run_bootloader(state);
    check(uc_mem_write(cpu_.get(), image.address - ram_start, image.bytes.data(),
                       image.bytes.size()));
    attach_devices();
}

void Board::run_bootloader(const BootState& state) {
    // Unicorn has no call that sets Config, so the processor does it.
    constexpr uint32_t program[] = {
        0x40018000,  // mfc0 at, Config
        0x7c811004,  // ins  at, a0, 0, 3
        0x40818000,  // mtc0 at, Config
        0x40856000,  // mtc0 a1, Status
    };
    std::ranges::transform(program, ram_.begin(), [](uint32_t word) { return htobe32(word); });
    write_register(cpu_.get(), a0, state.config_k0);
    write_register(cpu_.get(), a0 + 1, state.status);
    check(uc_emu_start(cpu_.get(), ram_start, ram_start + sizeof program, 0, 0));

    // The program above needed at, a0 and a1, so the rubbish comes after it. Register 0 is left
    // out because it reads as zero whatever is written.
    for (uint32_t number = 1; number <= ra; ++number) {
        write_register(cpu_.get(), number, rubbish(number));
    }
    for (uint32_t i = 0; i < state.arguments.size(); ++i) {
        write_register(cpu_.get(), a0 + i, state.arguments[i]);
    }
}

void Board::attach_devices() {
    check(uc_mmio_map(
        cpu_.get(), uart_physical, 0x1000,
        [](uc_engine*, uint64_t offset, unsigned size, void* board) -> uint64_t {
            return self(board).read_uart(offset, size);
        },
        this,
        [](uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* board) {
            self(board).write_uart(offset, size, value);
        },
        this));

    const uc_cb_hookcode_t on_block = [](uc_engine*, uint64_t address, uint32_t size, void* board) {
        self(board).enter_block(static_cast<uint32_t>(address), size);
    };
    const uc_cb_hookintr_t on_exception = [](uc_engine*, uint32_t, void* board) {
        self(board).stop(End::fault, "processor exception");
    };
    const uc_cb_eventmem_t on_unmapped = [](uc_engine*, uc_mem_type, uint64_t address, int, int64_t,
                                            void* board) {
        // The access then fails in Unicorn as well, but that later error cannot replace the fault
        // recorded here.
        self(board).stop(End::fault,
                         "the board has nothing at " + hex(static_cast<uint32_t>(address)));
        return false;
    };
    add_hook(cpu_.get(), UC_HOOK_BLOCK, this, on_block);
    add_hook(cpu_.get(), UC_HOOK_INTR, this, on_exception);
    add_hook(cpu_.get(), UC_HOOK_MEM_UNMAPPED, this, on_unmapped);
}

void Board::watch_instructions(InstructionWatcher watcher) {
    instruction_watcher_ = std::move(watcher);
    const uc_cb_hookcode_t on_instruction = [](uc_engine*, uint64_t address, uint32_t,
                                               void* board) {
        const auto pc = static_cast<uint32_t>(address);
        // Hooks may still be called after stop(); this test keeps the watcher from seeing code
        // past the end, such as the kernel's first instruction.
        if (!self(board).end_) {
            self(board).instruction_watcher_(pc, self(board).word_at(pc));
        }
    };
    add_hook(cpu_.get(), UC_HOOK_CODE, this, on_instruction);
}

void Board::watch_memory(MemoryWatcher watcher) {
    memory_watcher_ = std::move(watcher);
    const uc_cb_hookmem_t on_access = [](uc_engine*, uc_mem_type type, uint64_t address, int size,
                                         int64_t, void* board) {
        self(board).memory_watcher_(type == UC_MEM_WRITE, static_cast<uint32_t>(address),
                                    static_cast<uint32_t>(size));
    };
    add_hook(cpu_.get(), UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, this, on_access);
}

Board::End Board::run_loader() { return run(entry_); }

Board::End Board::run_kernel() {
    // From here on, reaching the kernel's address no longer ends a run, and the smaller
    // instruction limit applies.
    in_loader_ = false;
    return run(kernel_load_addr);
}

Board::End Board::run(uint32_t entry) {
    end_.reset();
    instructions_ = 0;
    const uc_err error = uc_emu_start(cpu_.get(), entry, 0, 0, 0);
    // If a hook has already stopped the run, this changes nothing; if not, it makes sure that end_
    // has a value to return.
    stop(End::fault, error == UC_ERR_OK ? "processor stopped" : uc_strerror(error));
    return *end_;
}

// The first reason to stop is the one that counts.
void Board::stop(End end, const std::string& fault) {
    if (!end_) {
        end_ = end;
        fault_ = end == End::fault ? fault + ", in the code at " + hex(block_) : "";
        uc_emu_stop(cpu_.get());
    }
}

void Board::enter_block(uint32_t address, uint32_t size) {
    block_ = address;
    const uint64_t limit = in_loader_ ? loader_instruction_limit : kernel_instruction_limit;
    // The image may start at the kernel's address too, but comes back there only as the kernel.
    if (in_loader_ && address == kernel_load_addr && instructions_ != 0) {
        stop(End::entered_kernel);
    } else if (size == 8 && word_at(address) == branch_to_self && word_at(address + 4) == nop) {
        // A halt is a block of exactly two instructions, the branch and the nop in its delay slot.
        stop(End::halted);
    } else if (instructions_ > limit) {
        stop(End::fault, "still running after " + grouped(limit) + " instructions");
    }
    // A block is counted whole as it is entered, after the tests above, so these see the total of
    // the blocks before it.
    instructions_ += size / 4;
}

// The transmitter is busy at first and after each byte, until it has been asked once.
uint32_t Board::read_uart(uint64_t offset, unsigned size) {
    if (offset != uart_line_status || size != 4) {
        stop(End::fault, "read of a UART register that the board lacks");
    }
    // After a byte, the first status read gives 0 and the next 0x60. Another byte without a read
    // in between ends the run as a fault.
    return std::exchange(uart_busy_, false) ? 0 : uart_idle;
}

void Board::write_uart(uint64_t offset, unsigned size, uint64_t value) {
    if (offset != uart_transmit || size != 4) {
        stop(End::fault, "write to a UART register that the board lacks");
    } else if (std::exchange(uart_busy_, true)) {
        stop(End::fault, "write to the UART while it was busy");
    } else {
        console_ << static_cast<char>(value) << std::flush;
    }
}

uint32_t Board::read_register(uint32_t number) const {
    uint32_t value = 0;
    check(uc_reg_read(cpu_.get(), static_cast<int>(UC_MIPS_REG_0 + number), &value));
    return value;
}

// RAM repeats, as it does between kseg0 and kseg1.
uint32_t Board::word_at(uint32_t address) const { return be32toh(ram_[address % ram_size / 4]); }

// The view shows live memory, in the byte order that the processor sees. Unlike word_at(), it does
// not wrap, so address and size must stay inside RAM.
ByteView Board::ram(uint32_t address, size_t size) const {
    return ByteView(reinterpret_cast<const uint8_t*>(ram_.data()), ram_size)
        .subspan(address - ram_start, size);
}
