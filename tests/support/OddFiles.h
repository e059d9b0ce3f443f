// What a test puts in the place of a file: a FIFO, or a file that cannot be read.
#pragma once

#include "support/Folders.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <thread>

namespace zorbel::test {

/// Makes a FIFO, and the folders above it.
void makeFifo(const std::filesystem::path& path);

/// Opens the other end of a FIFO if the test still runs after a while, so that an open that waits on it fails the test
/// rather than hanging it.
class FifoGuard {
public:
    explicit FifoGuard(std::filesystem::path path);

    [[nodiscard]] bool wasNeeded() const { return _needed; }

private:
    void freeWaiters(const std::filesystem::path& path, const std::stop_token& stop);

    std::atomic<bool> _needed = false;
    std::jthread _thread;
};

/// While it lives, the file exists but this thread cannot open it, as though another user had left it behind: it has
/// no permissions, and the thread does without the rights that let root open it anyway. Other threads keep theirs.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::filesystem::path& path);
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;
    /// Gives the file its permissions back, if it is still there, so that a test run by a user who is not root can
    /// read it afterwards too.
    ~UnreadableFile();

private:
    std::filesystem::path _path;
    std::filesystem::perms _permissions;
    ino_t _node = 0;
    std::optional<WithoutRootRights> _asAnotherUser;
};

} // namespace zorbel::test
