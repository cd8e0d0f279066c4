// The image maker as its user meets it.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <set>

#include "tests/fixtures.h"
#include "tests/recorded_boot.h"
#include "tests/stream_builder.h"
#include "tools/elf_file.h"
#include "tools/link.h"
#include "tools/stream.h"

namespace {

constexpr char program[] = QUORVEL_BUILD_DIR "/tools/make_image";
constexpr size_t limit = 24'772'608;

const Bytes kernel = make_kernel(5'000);
const Bytes stream = compress(kernel);
const Bytes earlier_image{'o', 'l', 'd'};

// GoogleTest builds a new fixture for each test, so each starts with a scratch directory of its
// own. Commands run inside it, so plain file names are enough.
class MakeImage : public testing::Test {
protected:
    fs::path path(const std::string& name) { return scratch_.path() / name; }

    void put(const std::string& name, const Bytes& bytes) {
        StagedFile(path(name), bytes).commit();
    }

    ProgramResult run(const std::vector<std::string>& command) {
        return run_program(command, scratch_.path());
    }

    // Compressed by xz, which leaves the size open.
    Bytes xz(const Bytes& bytes) {
        put("for-xz", bytes);
        const std::string out = run({"xz", "--format=lzma", "-0", "--stdout", "for-xz"}).out;
        return {out.begin(), out.end()};
    }

    // The carried stream is what the image must hold; it differs from the input only where the
    // tool fills in an open size. The expected file comes from the same link_image and wrap_image,
    // so this checks what the tool does with the stream and not the layout.
    void expect_carried(const std::string& name, const Bytes& input, const Bytes& carried) {
        put(name, input);
        const ProgramResult result = run({program, name, "image"});
        ASSERT_TRUE(result.succeeded) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(read_file(path("image")) == wrap_image(link_image(carried).raw)) << name;
    }

    // A refusal must be one line on stderr and nothing else: no other output, no new file, and the
    // earlier image untouched. That image is put first, so a command may also name it as its
    // kernel.
    void expect_refusal(const std::vector<std::string>& command, const std::string& line) {
        put("image", earlier_image);
        const auto files = [&] {
            return std::set<fs::path>(fs::recursive_directory_iterator(path("")), {});
        };
        // Listed after the put and before the run, so that a temporary file left behind shows as a
        // difference.
        const auto files_before = files();

        const ProgramResult result = run(command);

        EXPECT_FALSE(result.succeeded) << line;
        EXPECT_THAT(result.err, testing::StartsWith(line));
        EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read_file(path("image")), earlier_image);
        EXPECT_EQ(files(), files_before);
    }

private:
    ScratchDirectory scratch_;
};

TEST_F(MakeImage, CompressesARawKernelAndReportsTheSizes) {
    put("kernel", kernel);
    const ProgramResult result = run({program, "kernel", "reported.elf"});
    const Bytes file = read_file(path("reported.elf"));
    const Bytes raw = unwrap_image(file).bytes;

    // An unrelated program reads the stream back.
    const LinkedImage linked = link_image(stream);
    // The loader takes the same room in both images, so its size here tells where the stream
    // starts in the tool's.
    put("carried.lzma", Bytes(raw.begin() + linked.loader_size(), raw.end()));
    EXPECT_EQ(run({"xz", "-dc", "carried.lzma"}).out, std::string(kernel.begin(), kernel.end()));
    // After the properties byte comes the dictionary size, lowest byte first: 0x2000, or 8,192
    // bytes.
    EXPECT_THAT(read_file(path("carried.lzma"), 5), testing::ElementsAre(0x6d, 0, 0x20, 0, 0));

    // Counted from 0x80000000 to the end of the work area, which starts at stack_top.
    const size_t ram =
        Plan(raw.size(), stream.size()).stack_top + work_area_size(0x6d) - 0x80000000;
    EXPECT_THAT(result.out, testing::StartsWith("kernel   5,000 bytes\n"
                                                "stream   " +
                                                grouped(stream.size()) +
                                                " bytes\n"
                                                "image    " +
                                                grouped(file.size()) +
                                                " bytes\n"
                                                "RAM      " +
                                                grouped(ram) + " bytes"));
    EXPECT_EQ(read_file(QUORVEL_BUILD_DIR "/linked/reported.elf"), linked.elf);
}

TEST_F(MakeImage, CarriesAReadyStreamAsItIsButForAnOpenSize) {
    const Bytes trailed = with_tail(stream, make_noise(99));
    expect_carried("trailed.lzma", trailed, trailed);
    // A stream may state its size and still have an end marker, as long as the two agree.
    const Bytes marked = with_size(xz(kernel), kernel.size());
    expect_carried("marked.lzma", marked, marked);

    // Other decoders refuse this one three times over, but the loader does not.
    const std::string text(5'000, 'a');
    // lc + lp is 12, where liblzma allows 4; the first data byte is 1, where it should be 0; and
    // the match reaches back over all 5,000 literals. Its 2 bytes make up the stated 5,002.
    const Bytes odd =
        with_byte(StreamBuilder({8, 4, 4}).literals(text).match(5'000, 2).finish(5'002), 13, 1);
    expect_carried("odd.lzma", odd, odd);

    // The open size has to come from decoding. Kernels that end in 0x00 or 0xff show that no
    // trailing byte is taken for filler, and the last kernel is the largest that fits. The 1, 2, 3
    // behind the marker must be carried along.
    for (const Bytes& content :
         {with_tail(kernel, {0x00}), with_tail(kernel, {0xff}), Bytes(limit)}) {
        const Bytes open = with_tail(xz(content), {1, 2, 3});
        expect_carried("open.lzma", open, with_size(open, content.size()));
    }
}

TEST_F(MakeImage, RefusesWhatWouldNotBoot) {
    const Bytes elf = wrap_image(kernel);
    const Bytes gzip_file = with_tail({0x1f, 0x8b, 0x08}, kernel);
    const Bytes xz_file = with_tail({0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00}, kernel);
    const Bytes uimage = with_tail({0x27, 0x05, 0x19, 0x56}, kernel);
    // The k cases are raw kernels, and the k.lzma cases go in as streams, whose contents are
    // judged too: a compressed ELF file is refused like a plain one. The size field fills bytes 5
    // to 12, lowest first, so a 1 in byte 9 adds 4,294,967,296 to the 5,000. The last stream is
    // exactly as long as the limit, so it is the loader in front of it that makes the image too
    // big.
    const struct {
        std::string name;
        Bytes content;
        std::string complaint;
    } cases[] = {
        {"k", {}, "file is empty"},
        {"k", Bytes(limit + 1), "kernel is 24,772,609 bytes; at most 24,772,608 fit"},
        {"k", elf, "kernel is an ELF file; get the raw binary with"},
        {"k", with_tail(elf, Bytes(limit)), "kernel is an ELF file"},
        {"k.lzma", compress(elf), "kernel is an ELF file"},
        {"k", gzip_file, "kernel is a gzip file; give the raw binary"},
        {"k", uimage, "kernel is a uImage; give the raw binary"},
        {"k.lzma", xz_file, "kernel is an xz file; give the raw binary"},
        {"k.lzma", compress(gzip_file), "kernel is a gzip file"},
        {"k.lzma", first(12, stream), "stream is 12 bytes; its header alone takes 13"},
        {"k.lzma", with_byte(stream, 0, 225), "properties byte is 225"},
        {"k.lzma", with_size(stream, 0), "header gives a kernel size of 0 bytes"},
        {"k.lzma", with_size(stream, limit + 1), "header gives a kernel size of 24,772,609 "},
        {"k.lzma", with_byte(stream, 9, 1), "header gives a kernel size of 4,294,972,296 "},
        {"k.lzma", with_byte(stream, 14, 0xff), "stream is damaged or cut short"},
        {"k.lzma", first(stream.size() - 1, stream), "stream is damaged or cut short"},
        {"k.lzma", first(13, stream), "stream is damaged or cut short"},
        {"k.lzma", with_byte(stream, stream.size() - 4, 0), "stream is damaged or cut short"},
        {"k.lzma", with_size(stream, 4'999), "stream is damaged or cut short"},
        {"k.lzma", first(500, xz(kernel)), "stream is damaged or cut short"},
        {"k.lzma", with_size(xz(kernel), 5'001), "stream ends after 5,000 of the 5,001 bytes"},
        {"k.lzma", xz({}), "stream holds an empty kernel"},
        {"k.lzma", xz(Bytes(limit + 1)), "stream holds a kernel of 24,772,609 bytes or more"},
        {"k.lzma", with_tail(stream, Bytes(limit - stream.size())), "image would be 24,78"},
    };
    for (const auto& [name, content, complaint] : cases) {
        put(name, content);
        expect_refusal({program, name, "image"}, (name + ": ").append(complaint));
    }
}

TEST_F(MakeImage, RefusesFilesThatItCannotUse) {
    put("k", kernel);
    fs::create_directory(path("folder"));
    ASSERT_TRUE(run({"mkfifo", "pipe"}).succeeded);

    expect_refusal({program, "missing", "image"}, "missing: cannot read: No such file");
    expect_refusal({program, "folder", "image"}, "folder: cannot read");
    expect_refusal({program, "k", "missing/image"}, "missing/image: cannot write: No such file");
    expect_refusal({program, "k", "folder"}, "folder: cannot write");
    // Opening a pipe for writing waits for a reader, and here there is none, so the tool must
    // refuse it without such an open.
    expect_refusal({program, "k", "pipe"}, "pipe: cannot write");
    // Both spell the kernel's own path differently, so comparing the text is not enough. As no
    // folder called missing exists, the system could not resolve the second one either.
    for (const char* output : {"./image", "missing/../image"}) {
        expect_refusal({program, "image", output}, "image: the image would replace its own kernel");
    }
}

TEST_F(MakeImage, LeavesNothingOfAWriteThatFailsHalfWay) {
    put("image", earlier_image);
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Only the soft limit is lowered, so that the test can raise it again without privileges.
    const rlimit full_disk{1000, unlimited.rlim_max};
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);

    setrlimit(RLIMIT_FSIZE, &full_disk);
    // The kernel's 5,000 bytes exceed the limit of 1,000, so the write fails after it has begun.
    // An ASSERT here could return before the limit is restored.
    EXPECT_THROW(put("image", kernel), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &unlimited);

    EXPECT_EQ(read_file(path("image")), earlier_image);
    // The one entry is the earlier image, so the partly written file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("")), {}), 1);
}

}  // namespace
