/*
 * Links a stream into a loader image, runs it on the emulated board and keeps a record that is
 * complete once the constructor returns. Two watchers write it during the run: one notes special
 * instructions and the state at boot_main, the other holds each access against the memory plan.
 * The registers captured at boot_main also act as the switch between the rules for early start-up
 * and those for the main program.
 */
#include "tests/recorded_boot.h"

#include "tools/stream.h"

namespace {

constexpr uint32_t kernel_start = 0x80060000;
constexpr uint32_t link_base = 0x81800000;

}  // namespace

// The later members are worked out from the earlier ones, in declaration order. An image of 1000
// bytes ends at 0x818003e8; rounding up to 32 puts the globals at 0x81800400, and the stack top
// lies 32 + 8192 bytes higher, at 0x81802420.
Plan::Plan(size_t image_size, size_t stream_size)
    : stream_end(link_base + static_cast<uint32_t>(image_size)),
      stream_start(stream_end - static_cast<uint32_t>(stream_size)),
      globals((stream_end + 31) / 32 * 32),
      stack_top(globals + 32 + 8192) {}

RecordedBoot::RecordedBoot(const Bytes& carried, uint32_t address, const BootState& state)
    : stream(carried),
      load_address(address),
      image(link_image(stream)),
      plan(image.raw.size(), stream.size()),
      board({load_address, unwrap_image(wrap_image(image.raw)).bytes}, console, state) {
    // The watchers hold this object's address, so it must stay where it was built.
    board.watch_instructions([this](uint32_t pc, uint32_t word) { record_instruction(pc, word); });
    board.watch_memory([this](bool is_write, uint32_t at, uint32_t size) {
        // An empty registers_at_main means that boot_main has not been entered yet, for
        // registers() returns 32 values.
        if (is_write && registers_at_main.empty()) {
            ++stores_before_main;
        }
        if (!is_planned(is_write, at, size)) {
            stray_accesses.push_back((is_write ? "write " : "read ") + hex(at));
        }
    });
    registers_at_start = registers();
    end = board.run_loader();
}

Bytes RecordedBoot::memory(uint32_t address, size_t size) const {
    const ByteView bytes = board.ram(address, size);
    return {bytes.begin(), bytes.end()};
}

std::vector<uint32_t> RecordedBoot::globals() const {
    std::vector<uint32_t> words(8);
    for (uint32_t i = 0; i < words.size(); ++i) {
        words[i] = board.word_at(plan.globals + 4 * i);
    }
    return words;
}

std::vector<uint32_t> RecordedBoot::registers() const {
    std::vector<uint32_t> values(32);
    for (uint32_t i = 0; i < values.size(); ++i) {
        values[i] = board.read_register(i);
    }
    return values;
}

// The watcher is called before the instruction takes effect, so the registers read here still hold
// its operands.
void RecordedBoot::record_instruction(uint32_t address, uint32_t instruction) {
    if (address == boot_main_) {
        operations.emplace_back("boot_main");
        registers_at_main = registers();
        globals_at_main = globals();
    }

    const uint32_t opcode = instruction >> 26;
    const uint32_t rs = instruction >> 21 & 31;
    const uint32_t rt = instruction >> 16 & 31;
    const uint32_t rd = instruction >> 11 & 31;
    if (opcode == 0x2f) {
        // The offset is signed: 0xffe0 reaches 32 bytes below the base register.
        const int16_t offset = static_cast<int16_t>(instruction);
        const uint32_t line = board.read_register(rs) + static_cast<uint32_t>(offset);
        operations.push_back("cache " + std::to_string(rt) + ' ' + hex(line));
    } else if ((instruction & 0xffe007ff) == 0x40000000) {
        // The mask covers the select field, so a read with a select other than 0 is logged in the
        // raw form below.
        operations.push_back("mfc0 " + std::to_string(rd));
    } else if ((instruction & 0xffe007ff) == 0x40800000) {
        operations.push_back("mtc0 " + std::to_string(rd) + ' ' + hex(board.read_register(rt)));
    } else if (opcode == 0x10) {
        operations.push_back("coprocessor 0: " + hex(instruction));
    } else if (instruction == 0x0000000f) {
        operations.emplace_back("sync");
    } else if (instruction == 0x000000c0) {
        operations.emplace_back("ehb");
    } else {
        return;
    }
    console_at_last_operation = console.str();
}

bool RecordedBoot::is_planned(bool is_write, uint32_t address, uint32_t size) const {
    const auto within = [&](uint32_t start, uint32_t length) {
        // Sums in 64 bits keep a range at the top of the address space from wrapping round to 0
        // and seeming to fit.
        return address >= start && uint64_t{address} + size <= uint64_t{start} + length;
    };
    // Before boot_main, writes may go from the link base to the end of the globals and reads may
    // come from the loaded copy; the stack is not open yet.
    if (registers_at_main.empty()) {
        return is_write ? within(link_base, plan.globals + 32 - link_base)
                        : within(load_address, plan.globals - link_base);
    }

    // The globals, and the stack but for the 16 bytes above the first frame.
    if (within(plan.globals, plan.stack_top - 16 - plan.globals)) {
        return true;
    }
    if (is_write ? within(0xb8020000, 4)
                 : within(0xb8020014, 4) || within(link_base, plan.stream_end - link_base)) {
        return true;
    }

    // Only a sound header opens the kernel area and the work area.
    const auto kernel_size = static_cast<uint32_t>(stated_size(stream));
    return transcript::refusal_of(stream).empty() &&
           (within(kernel_start, kernel_size) || within(plan.stack_top, work_area_size_));
}

// Unicorn leaks a bitmap for each page that holds both code and written data.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:tb_invalidate_phys_page_fast"; }
