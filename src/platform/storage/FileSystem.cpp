#include "platform/storage/FileSystem.h"

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fmt/core.h>
#include <mutex>
#include <thread>

namespace zorbel::platform {
namespace {

File absoluteFolder(const std::string& path) {
    return File((std::filesystem::absolute(path) / "").lexically_normal().parent_path());
}

/// The folders in which files are rewritten, each beside itself.
constexpr std::array REWRITTEN_FOLDERS{"stores", "storage", "documents", "home"};

void removeUnfinishedWrites(const File& dataFolder) {
    for (const auto* folder : REWRITTEN_FOLDERS) {
        dataFolder.resolvePath(folder).removeUnfinishedWrites();
    }
}

struct WriteHandle : Object {
    explicit WriteHandle(WriteCallback callback) : done(std::move(callback)) {}
    WriteCallback done;
};

} // namespace

/// One thread that does the writes in their order.
class FileSystem::Writer {
public:
    struct Job {
        Work work;
        /// Only the main thread locks it, so that a callback is never released on the writer's.
        WeakRef<WriteHandle> handle;
        std::optional<std::string> error;
    };

    void add(Job job) {
        const std::lock_guard lock(_mutex);
        _waiting.push_back(std::move(job));
        _changed.notify_all();
    }

    std::vector<Job> takeFinished() {
        const std::lock_guard lock(_mutex);
        return std::exchange(_finished, {});
    }

    void waitUntilIdle() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _waiting.empty(); });
    }

private:
    void run(const std::stop_token& stop) {
        std::unique_lock lock(_mutex);
        while (_changed.wait(lock, stop, [this] { return !_waiting.empty(); })) {
            auto job = std::move(_waiting.front());
            lock.unlock();
            perform(job);
            lock.lock();
            _waiting.pop_front();
            _finished.push_back(std::move(job));
            _changed.notify_all();
        }
    }

    static void perform(Job& job) {
        const auto work = std::exchange(job.work, nullptr);
        try {
            if (!job.handle.expired()) {
                work();
            }
        } catch (const std::exception& error) {
            job.error = error.what();
        }
    }

    std::mutex _mutex;
    std::condition_variable_any _changed;
    std::deque<Job> _waiting;
    std::vector<Job> _finished;
    std::jthread _thread{[this](const std::stop_token& stop) { run(stop); }};
};

std::string FileSystem::defaultDataFolder(std::string_view name) {
    if (const char* const shared = std::getenv("XDG_DATA_HOME"); shared && *shared == '/') {
        return fmt::format("{}/{}", shared, name);
    }
    const char* const home = std::getenv("HOME");
    return fmt::format("{}/.local/share/{}", home ? home : ".", name);
}

FileSystem::FileSystem(const Options& options)
    : _appFolder(absoluteFolder(options.appFolder)), _dataFolder(absoluteFolder(options.dataFolder)),
      _durable(options.durable) {
    // Before any file is written through this object, so that no write of this run can be in progress.
    removeUnfinishedWrites(_dataFolder);
}

FileSystem::~FileSystem() = default;

void FileSystem::onCreate() {
    Runtime::current().attach(refTo(this));
}

void FileSystem::waitForWrites() {
    if (_writer) {
        _writer->waitUntilIdle();
    }
}

void FileSystem::poll() {
    if (!_writer) {
        return;
    }
    for (const auto& job : _writer->takeFinished()) {
        if (const auto handle = job.handle.lock(); handle && handle->done) {
            guarded([&] { handle->done(job.error); });
        }
    }
}

FileSystem::Work FileSystem::gated(const File& file, Work work) const {
    if (_gate && !_gate(file)) {
        return [file] { throw IOError(fmt::format("Cannot write {}: No space left on device", file.nativePath())); };
    }
    return work;
}

PendingWrite FileSystem::inBackground(Work work, WriteCallback done) {
    if (!_writer) {
        _writer = std::make_unique<Writer>();
    }
    auto handle = create<WriteHandle>(std::move(done));
    _writer->add({std::move(work), handle});
    return handle;
}

} // namespace zorbel::platform
