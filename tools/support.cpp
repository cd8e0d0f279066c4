#include "tools/support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

[[noreturn]] void fail(const fs::path& path, const std::string& what, int error = errno) {
    throw std::runtime_error(path.string() + ": " + what + ": " + std::strerror(error));
}

bool write_all(int descriptor, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string read_text(const fs::path& path) {
    const Bytes bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

int exit_status_of(const std::function<int()>& work, const fs::path& input) {
    try {
        return work();
    } catch (const BadInput& error) {
        std::cerr << input.string() << ": " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    }
    return 1;
}

std::string grouped(uint64_t number) {
    std::string text = std::to_string(number);
    for (size_t end = text.size(); end > 3; end -= 3) {
        text.insert(end - 3, 1, ',');
    }
    return text;
}

std::string hex(uint32_t word) {
    char text[sizeof "0x00000000"];
    std::snprintf(text, sizeof text, "0x%08x", word);
    return text;
}

uint64_t size_of_file(const fs::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        fail(path, "cannot read");
    }
    if (!S_ISREG(status.st_mode)) {
        throw std::runtime_error(path.string() + ": cannot read: not a regular file");
    }
    return static_cast<uint64_t>(status.st_size);
}

Bytes read_file(const fs::path& path, uint64_t limit) {
    Bytes bytes(std::min(size_of_file(path), limit));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
        fail(path, "cannot read", file.eof() ? EIO : errno);
    }
    return bytes;
}

fs::path write_target(const fs::path& path) {
    std::error_code unresolved;
    fs::path target = fs::weakly_canonical(path, unresolved);
    if (unresolved) {
        fail(path, "cannot write", unresolved.value());
    }
    return target;
}

StagedFile::StagedFile(const fs::path& path, ByteView contents)
    : path_(path), target_(write_target(path)) {
    // A rename would replace a device or a read-only file without a word.
    if (fs::exists(target_) && !fs::is_regular_file(target_)) {
        throw std::runtime_error(path.string() + ": cannot write: not a regular file");
    }
    if (fs::exists(target_) && access(target_.c_str(), W_OK) != 0) {
        fail(path, "cannot write");
    }

    staged_ = target_.parent_path() / ".staged-XXXXXX";
    const int descriptor = mkstemp(staged_.data());
    if (descriptor < 0) {
        fail(path, "cannot write");
    }
    const bool written = write_all(descriptor, contents) &&
                         fchmod(descriptor, new_file_mode()) == 0 && fsync(descriptor) == 0;
    const int error = errno;
    close(descriptor);
    if (!written) {
        unlink(staged_.c_str());
        fail(path, "cannot write", error);
    }
}

StagedFile::~StagedFile() {
    if (!staged_.empty()) {
        unlink(staged_.c_str());
    }
}

void StagedFile::commit() {
    if (std::rename(staged_.c_str(), target_.c_str()) != 0) {
        fail(path_, "cannot write");
    }
    staged_.clear();
}

ScratchDirectory::ScratchDirectory() {
    std::string name = fs::absolute(fs::temp_directory_path()) / "quorvel-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        fail(name, "cannot create");
    }
    path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

ProgramResult run_program(std::vector<std::string> command, const fs::path& directory) {
    const ScratchDirectory captured;
    const fs::path out = captured.path() / "out";
    const fs::path err = captured.path() / "err";

    std::vector<char*> argv(command.size() + 1);
    for (size_t i = 0; i < command.size(); ++i) {
        argv[i] = command[i].data();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        fail(command[0], "cannot run", error);
    }

    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        fail(command[0], "cannot wait");
    }
    return {status == 0, read_text(out), read_text(err)};
}
