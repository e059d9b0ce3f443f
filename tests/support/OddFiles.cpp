/*
 * Makes files that block or refuse whoever opens them, and undoes it afterwards. The guard waits
 * on a thread of its own and, once the grace time is over, keeps opening the FIFO's ends until it
 * is destroyed. The unreadable file takes away permissions first and the thread's rights second,
 * and gives them back in the opposite order.
 */
#include "support/OddFiles.h"

#include <array>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorbel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto GRACE = 10s;

} // namespace

void makeFifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("Cannot make the FIFO " + path.string());
    }
}

// The thread is the last member, so the flag exists before it starts and until it has been joined.
FifoGuard::FifoGuard(fs::path path)
    : _thread([this, path = std::move(path)](const std::stop_token& stop) { freeWaiters(path, stop); }) {}

void FifoGuard::freeWaiters(const fs::path& path, const std::stop_token& stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    // The predicate is never true, so the wait ends on a stop request or after the grace time.
    std::condition_variable_any().wait_for(lock, stop, GRACE, [] { return false; });
    _needed = !stop.stop_requested();
    // A reader that stays open frees a writer that waits, and takes what it writes; a writer frees a reader.
    const int reader = _needed ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    while (!stop.stop_requested()) {
        // Without blocking, this open fails while nobody reads, and the loop tries again.
        if (const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
            close(writer);
        }
        for (char drained[256]; reader >= 0 && read(reader, drained, sizeof drained) > 0;) {
        }
        std::this_thread::sleep_for(10ms);
    }
    if (reader >= 0) {
        close(reader);
    }
}

UnreadableFile::UnreadableFile(const fs::path& path) : _path(path), _permissions(fs::status(path).permissions()) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        _node = status.st_ino;
    }
    fs::permissions(path, fs::perms::none);
    _asAnotherUser.emplace();
}

UnreadableFile::~UnreadableFile() {
    // The rights come back first, as changing the permissions may need them.
    _asAnotherUser.reset();
    // Only the file that it made unreadable, not one that has taken its place since.
    if (struct stat status{}; stat(_path.c_str(), &status) == 0 && status.st_ino == _node) {
        std::error_code ignored;
        fs::permissions(_path, _permissions, ignored);
    }
}

} // namespace zorbel::test
