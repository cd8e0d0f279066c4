// Files, processes and messages, for the tools. Whatever fails throws a std::exception whose text
// is one line for the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Something is wrong with the contents of the file that the user gave; the text does not name it.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The exit status that `work` returns, or 1 after printing the line for what it throws.
int exit_status_of(const std::function<int()>& work, const fs::path& input);

// 24772608 as "24,772,608".
std::string grouped(uint64_t number);

// 0x80060000 as "0x80060000".
std::string hex(uint32_t word);

// The length of a regular file.
uint64_t size_of_file(const fs::path& path);

// A regular file's contents, up to `limit` bytes.
Bytes read_file(const fs::path& path, uint64_t limit = UINT64_MAX);

// The file that a StagedFile at `path` replaces: links are followed, and ".." cancels even a
// directory that does not exist.
fs::path write_target(const fs::path& path);

// A file that appears at `commit`, whole, or not at all.
class StagedFile {
public:
    StagedFile(const fs::path& path, ByteView contents);
    StagedFile(const StagedFile&) = delete;
    ~StagedFile();

    void commit();

private:
    fs::path path_;
    fs::path target_;
    std::string staged_;
};

// An empty directory of our own, removed with all that it holds.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct ProgramResult {
    bool succeeded;
    std::string out;
    std::string err;
};

// Runs a program in `directory`. No shell sees the arguments.
ProgramResult run_program(std::vector<std::string> command, const fs::path& directory);
