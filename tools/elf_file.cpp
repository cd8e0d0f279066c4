#include "tools/elf_file.h"

#include <elf.h>
#include <endian.h>

#include <algorithm>
#include <cstring>

#include "loader/memory_plan.h"

namespace {

constexpr uint32_t load_address = kernel_load_addr;
constexpr uint32_t segment_alignment = 0x1000;

enum Section : uint16_t { no_section, text, symtab, strtab, shstrtab, section_count };

// Appends big-endian fields.
struct Writer {
    Bytes bytes;

    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }

    void append(ByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

    void align(uint32_t alignment) { bytes.resize((size() + alignment - 1) & ~(alignment - 1)); }

    void halves(std::initializer_list<uint16_t> values) {
        for (const uint16_t value : values) {
            bytes.push_back(static_cast<uint8_t>(value >> 8));
            bytes.push_back(static_cast<uint8_t>(value));
        }
    }

    void words(std::initializer_list<uint32_t> values) {
        for (const uint32_t value : values) {
            halves({static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)});
        }
    }
};

struct StringTable {
    Bytes bytes{0};

    // Returns the name's offset.
    uint32_t add(const char* name) {
        const size_t offset = bytes.size();
        bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
        return static_cast<uint32_t>(offset);
    }
};

constexpr uint32_t local_symbol_count = 2;

Bytes symbol_table(uint32_t image_size, StringTable& names) {
    Writer table;
    const auto add = [&](uint32_t name, uint32_t value, uint8_t info, uint16_t section) {
        table.words({name, value, 0});
        table.bytes.insert(table.bytes.end(), {info, STV_DEFAULT});
        table.halves({section});
    };
    constexpr uint8_t global = ELF32_ST_INFO(STB_GLOBAL, STT_NOTYPE);
    add(0, 0, 0, SHN_UNDEF);
    add(0, load_address, ELF32_ST_INFO(STB_LOCAL, STT_SECTION), text);
    add(names.add("startup"), load_address, global, text);
    add(names.add("_binary_loader_bin_size"), image_size, global, SHN_ABS);
    add(names.add("_binary_loader_bin_start"), load_address, global, text);
    add(names.add("_binary_loader_bin_end"), load_address + image_size, global, text);
    return table.bytes;
}

// The ELF header and the program header.
Bytes file_headers(uint32_t image_size, uint32_t section_table_offset) {
    Writer out;
    out.append(elf_magic);
    out.append(Bytes{ELFCLASS32, ELFDATA2MSB, EV_CURRENT, ELFOSABI_SYSV});
    out.align(EI_NIDENT);
    out.halves({ET_EXEC, EM_MIPS});
    out.words({EV_CURRENT, load_address, sizeof(Elf32_Ehdr), section_table_offset, /*flags*/ 0});
    out.halves(
        {sizeof(Elf32_Ehdr), sizeof(Elf32_Phdr), 1, sizeof(Elf32_Shdr), section_count, shstrtab});
    out.words({PT_LOAD, segment_alignment, load_address, load_address, image_size, image_size,
               PF_R | PF_X, segment_alignment});
    return out.bytes;
}

ByteView slice(ByteView file, uint64_t offset, uint64_t size) {
    if (offset + size > file.size()) {
        throw BadInput("image is cut short at " + grouped(file.size()) + " bytes; it needs " +
                       grouped(offset + size) + " or more");
    }
    return file.subspan(offset, size);
}

template <typename Record>
Record record_at(ByteView file, uint32_t offset) {
    Record record;
    std::memcpy(&record, slice(file, offset, sizeof record).data(), sizeof record);
    return record;
}

bool is_elf(ByteView file) {
    return file.size() >= elf_magic.size() &&
           std::equal(elf_magic.begin(), elf_magic.end(), file.begin());
}

}  // namespace

Bytes wrap_image(ByteView raw_image) {
    const auto image_size = static_cast<uint32_t>(raw_image.size());
    StringTable symbol_names;
    const Bytes symbols = symbol_table(image_size, symbol_names);

    StringTable section_names;
    const uint32_t symtab_name = section_names.add(".symtab");
    const uint32_t strtab_name = section_names.add(".strtab");
    const uint32_t shstrtab_name = section_names.add(".shstrtab");
    const uint32_t text_name = section_names.add(".text");

    Writer file{Bytes(segment_alignment)};
    Writer section_table{Bytes(sizeof(Elf32_Shdr))};
    const auto add_section = [&](ByteView contents, uint32_t name, uint32_t type,
                                 uint32_t alignment) {
        const bool is_text = type == SHT_PROGBITS;
        file.align(alignment);
        section_table.words({name, type, is_text ? SHF_ALLOC | SHF_EXECINSTR : 0U,
                             is_text ? load_address : 0, file.size(),
                             static_cast<uint32_t>(contents.size())});
        if (type == SHT_SYMTAB) {
            section_table.words({strtab, local_symbol_count, alignment, sizeof(Elf32_Sym)});
        } else {
            section_table.words({0, 0, alignment, 0});
        }
        file.append(contents);
    };
    add_section(raw_image, text_name, SHT_PROGBITS, 1);
    add_section(symbols, symtab_name, SHT_SYMTAB, 4);
    add_section(symbol_names.bytes, strtab_name, SHT_STRTAB, 1);
    add_section(section_names.bytes, shstrtab_name, SHT_STRTAB, 1);

    file.align(4);
    std::ranges::copy(file_headers(image_size, file.size()), file.bytes.begin());
    file.append(section_table.bytes);
    return file.bytes;
}

Segment unwrap_image(ByteView file) {
    const BadInput foreign(std::string("not a boot image; if it is a kernel, ") +
                           raw_binary_advice);
    const auto header = record_at<Elf32_Ehdr>(file, 0);
    if (!is_elf(file) || header.e_ident[EI_CLASS] != ELFCLASS32 ||
        header.e_ident[EI_DATA] != ELFDATA2MSB || be16toh(header.e_machine) != EM_MIPS ||
        header.e_flags != 0 || be16toh(header.e_phnum) != 1) {
        throw BadInput(foreign);
    }
    const auto segment = record_at<Elf32_Phdr>(file, be32toh(header.e_phoff));
    if (be32toh(segment.p_type) != PT_LOAD || segment.p_paddr != header.e_entry) {
        throw BadInput(foreign);
    }
    const ByteView bytes = slice(file, be32toh(segment.p_offset), be32toh(segment.p_filesz));
    return {be32toh(segment.p_paddr), Bytes(bytes.begin(), bytes.end())};
}
