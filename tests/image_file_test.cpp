// The layout of the boot image file, and of the raw image inside it.
#include <gmock/gmock.h>

#include <algorithm>

#include "tests/fixtures.h"
#include "tools/elf_file.h"
#include "tools/link.h"
#include "tools/stream.h"

namespace {

using namespace std::string_literals;
using testing::HasSubstr;

// With each run of blanks as one.
std::string readelf(const Bytes& file) {
    const ScratchDirectory scratch;
    StagedFile(scratch.path() / "image", file).commit();
    // The C locale keeps readelf's wording fixed, since the tests search for its English text.
    auto [succeeded, out, err] =
        run_program({"env", "LC_ALL=C", "mips-linux-gnu-readelf", "-Wa", "image"}, scratch.path());
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(err, "");
    // Only blanks are merged. Line ends stay, so a field on an indented line still has one blank
    // before it.
    out.erase(
        std::unique(out.begin(), out.end(), [](char a, char b) { return a == ' ' && b == a; }),
        out.end());
    return out;
}

// The end is the last byte's address plus 1, since at(offset + size) would throw for a text that
// runs to the end of the file.
std::string text_at(const Bytes& file, size_t offset, size_t size) {
    return {&file.at(offset), &file.at(offset + size - 1) + 1};
}

TEST(ImageFile, ReadsBackFieldByField) {
    // An odd size, 0x5f166f: from 0x1000 the raw image ends at 0x5f266f, one byte short of the
    // word on which the symbol table starts, so a padding byte is needed there. The end symbol
    // follows from it too: 0x80060000 + 0x5f166f = 0x8065166f.
    const Bytes raw = make_noise(6'231'663);
    const Bytes file = wrap_image(raw);

    const std::string listing = readelf(file);
    for (const char* line : {
             "Magic: 7f 45 4c 46 01 02 01 00 00 00 00 00 00 00 00 00 \n",
             "Type: EXEC (Executable file)\n Machine: MIPS R3000\n Version: 0x1\n",
             "Entry point address: 0x80060000\n",
             "Start of program headers: 52 (",
             "Start of section headers: 6235972 (",
             "Flags: 0x0\n",
             "Size of this header: 52 (",
             "Size of program headers: 32 (bytes)\n Number of program headers: 1\n",
             "Size of section headers: 40 (bytes)\n Number of section headers: 5\n",
             "Section header string table index: 4\n",
             "LOAD 0x001000 0x80060000 0x80060000 0x5f166f 0x5f166f R E 0x1000\n",
             "[ 0] NULL 00000000 000000 000000 00 0 0 0\n",
             "[ 1] .text PROGBITS 80060000 001000 5f166f 00 AX 0 0 1\n",
             "[ 2] .symtab SYMTAB 00000000 5f2670 000060 10 3 2 4\n",
             "[ 3] .strtab STRTAB 00000000 5f26d0 000051 00 0 0 1\n",
             "[ 4] .shstrtab STRTAB 00000000 5f2721 000021 00 0 0 1\n",
             "0: 00000000 0 NOTYPE LOCAL DEFAULT UND \n",
             "1: 80060000 0 SECTION LOCAL DEFAULT 1 .text\n",
             "2: 80060000 0 NOTYPE GLOBAL DEFAULT 1 startup\n",
             "3: 005f166f 0 NOTYPE GLOBAL DEFAULT ABS _binary_loader_bin_size\n",
             "4: 80060000 0 NOTYPE GLOBAL DEFAULT 1 _binary_loader_bin_start\n",
             "5: 8065166f 0 NOTYPE GLOBAL DEFAULT 1 _binary_loader_bin_end\n",
         }) {
        EXPECT_THAT(listing, HasSubstr(line));
    }

    // What a reader does not show: the padding, the order of the names, and the end.
    EXPECT_EQ(text_at(file, 0x54, 4012), std::string(4012, '\0'));
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), &file[0x1000]));
    EXPECT_EQ(file[0x5f266f], 0);
    // These are 81 bytes of symbol names, 33 of section names and 2 of padding, which bring the
    // section headers to a multiple of 4. The s suffix keeps the zeros inside the literal.
    EXPECT_EQ(text_at(file, 0x5f26d0, 81 + 33 + 2),
              "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0"
              "_binary_loader_bin_end\0\0.symtab\0.strtab\0.shstrtab\0.text\0\0\0"s);
    // The five section headers of 40 bytes come last: 6,235,972 + 200.
    EXPECT_EQ(file.size(), 6'236'172U);
}

TEST(ImageFile, PadsOnlyWhereTheSymbolTableNeedsIt) {
    // Sizes 1 to 4 need 3, 2, 1 and 0 bytes of padding, so the table lands on 0x1004 and the file
    // size is the same for each.
    for (size_t size = 1; size <= 4; ++size) {
        const Bytes file = wrap_image(Bytes(size, 0xff));
        EXPECT_THAT(readelf(file), HasSubstr("SYMTAB 00000000 001004 "));
        EXPECT_EQ(file.size(), 0x1004U + 96 + 81 + 33 + 2 + 200);
    }
}

TEST(RawImage, HoldsCodeThenMessagesThenTheStream) {
    const Bytes stream = compress(make_kernel(1000));
    const LinkedImage image = link_image(stream);
    const size_t stream_offset = image.raw.size() - stream.size();
    EXPECT_EQ(with_tail(first(stream_offset, image.raw), stream), image.raw);

    // Walks from the end of the code: each text starts on a word, with only zeros before it.
    const std::string listing = readelf(image.elf);
    const std::string code = ".text PROGBITS 81800000 010000 ";
    // The hexadecimal size of .text follows the matched words, and stoul stops at the blank behind
    // it. As the raw image starts with .text, that size is also the offset of the first message.
    size_t offset = std::stoul(listing.substr(listing.find(code) + code.size()), nullptr, 16);
    std::vector<std::string> messages;
    while (offset < stream_offset) {
        messages.emplace_back(reinterpret_cast<const char*>(&image.raw[offset]));
        const size_t end = offset + messages.back().size();
        // The terminator lies at end, so the next text starts on the first word strictly after it:
        // 10 gives 12, but 12 gives 16.
        offset = end / 4 * 4 + 4;
        EXPECT_EQ(text_at(image.raw, end, offset - end), std::string(offset - end, '\0'));
    }
    EXPECT_EQ(offset, stream_offset);
    // The messages may come in any order. They hold \n alone; the \r of the transcripts appears
    // only on the wire.
    EXPECT_THAT(messages,
                testing::UnorderedElementsAre(
                    "", "fatal error in lp_Print!", "\n\nQuorvel kernel loader for AR7XXX/AR9XXX\n",
                    testing::SizeIs(52), "Incorrect LZMA stream properties!\n",
                    "Incorrect kernel size!\n", "\nSystem halted!\n", "Decompressing kernel... ",
                    "done!\n", "failed, ", "data error!\n", "Starting kernel at %08x...\n\n"));

    // The globals are the only writable section.
    EXPECT_THAT(listing, testing::ContainsRegex("\\.bss NOBITS [0-9a-f]+ [0-9a-f]+ 000020 00 WA "));
    // The first and last hits coincide if there is just one, and the check above rules out that
    // there is none.
    EXPECT_EQ(listing.find(" WA"), listing.rfind(" WA"));
}

TEST(RawImage, LinksFromABareHeaderUpToTheLinkAddress) {
    EXPECT_THAT([] { link_image(Bytes(12)); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr("whole header")));

    // 24,772,608 is 0x17a0000, the gap between the load address 0x80060000 and the link address
    // 0x81800000. Without the loader's own part, this is the longest stream that fits, and one
    // byte more must be refused.
    const size_t room = 24'772'608 - link_image(Bytes(13)).loader_size();
    EXPECT_EQ(link_image(Bytes(room)).raw.size(), 24'772'608U);
    EXPECT_THAT([&] { link_image(Bytes(room + 1)); },
                testing::ThrowsMessage<BadInput>(HasSubstr("24,772,609 bytes")));
}

}  // namespace
