#include "platform/storage/FileSystem.h"

#include "platform/core/Limits.h"
#include "platform/storage/OpenFolder.h"
#include "platform/storage/StagedFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zorbel::platform {
namespace {

namespace fs = std::filesystem;

/// Links met before this many are followed however often they come, as a path may well lead through one link many
/// times. From then on, a link met again with the same rest of the path still to be read leads round in a loop, and is
/// taken as its name: that is where `realpath -m` stops.
constexpr std::size_t LINKS_BEFORE_LOOPS = 20;

/// What is left of a path to be read, part by part. Rests that read the same are one and the same, known by one number,
/// so that telling whether a rest has come before costs nothing however long it is.
class Rest {
public:
    explicit Rest(std::string_view path) { push(path); }

    /// Puts the parts of a path, a link's target say, before the rest, each as it is written between slashes.
    void push(std::string_view path) {
        std::vector<std::string_view> parts;
        for (std::size_t start = 0;;) {
            const auto end = path.find('/', start);
            parts.push_back(path.substr(start, end - start));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            const auto [known, isNew] = _known.try_emplace({std::string(*part), _first}, _parts.size());
            if (isNew) {
                _parts.push_back({&known->first.first, _first});
            }
            _first = known->second;
        }
    }

    [[nodiscard]] bool empty() const { return _first == END; }
    /// The number of what is left.
    [[nodiscard]] std::size_t id() const { return _first; }

    std::string pop() {
        const auto& part = _parts[_first];
        _first = part.next;
        return *part.name;
    }

private:
    static constexpr std::size_t END = 0;
    struct Part {
        const std::string* name;
        std::size_t next;
    };
    std::map<std::pair<std::string, std::size_t>, std::size_t> _known;
    std::vector<Part> _parts{{nullptr, END}};
    std::size_t _first = END;
};

OpenFolder openFolder(int folder, const char* name) {
    return OpenFolder(openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

/// Reads an absolute path as the system looks it up, part by part, each in the folder held open before it, so that a
/// part costs the same however deep it lies.
class PathReading {
public:
    explicit PathReading(const fs::path& absolute) : _rest(absolute.native()) {}

    /// The path with every link that it meets followed, and each ".." leading up from where the part before it has led.
    /// A part that cannot be looked up, being missing, below a file, a link round a loop or too many, is taken as it is
    /// written: the folders that are made there are those that the rest of the path then names.
    std::string followed() && {
        while (!_rest.empty()) {
            const auto part = _rest.pop();
            struct stat status {};
            if (part.empty() || part == ".") {
                continue;
            }
            if (part == "..") {
                up();
            } else if (!isFound(part, status) || (!follow(part, status) && !enter(part, status))) {
                add(part);
                ++_written;
            }
        }
        return std::move(_done);
    }

private:
    void add(const std::string& part) { _done += (_done == "/" ? "" : "/") + part; }

    void up() {
        if (_done == "/") {
            return;
        }
        _done.resize(std::max<std::size_t>(_done.rfind('/'), 1));
        if (_written > 0) {
            --_written;
        } else if (_above.number() >= 0) {
            _folder = std::move(_above);
        } else if (_folder = openFolder(_folder.number(), ".."); _folder.number() < 0) {
            _folder = openFolder(AT_FDCWD, _done.c_str());
        }
    }

    /// Where the system would refuse the path as too long, as `realpath -m` looks it up, it is not.
    bool isFound(const std::string& part, struct stat& status) const {
        return _written == 0 && _folder.number() >= 0 && _done.size() + 1 + part.size() < PATH_MAX &&
               fstatat(_folder.number(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

    /// Puts a link's target in its place, unless it is one too many or leads round a loop.
    bool follow(const std::string& part, const struct stat& status) {
        if (!S_ISLNK(status.st_mode) || _links == limits::DATA_FOLDER_LINKS ||
            (++_links > LINKS_BEFORE_LOOPS && !_met.emplace(status.st_dev, status.st_ino, _rest.id()).second)) {
            return false;
        }
        std::array<char, PATH_MAX> target{};
        const auto size = readlinkat(_folder.number(), part.c_str(), target.data(), target.size());
        if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) {
            return false;
        }
        const std::string_view read(target.data(), static_cast<std::size_t>(size));
        if (read.starts_with('/')) {
            _done = "/";
            _folder = openFolder(AT_FDCWD, "/");
            _above = OpenFolder();
        }
        _rest.push(read);
        return true;
    }

    bool enter(const std::string& part, const struct stat& status) {
        auto child = S_ISDIR(status.st_mode) ? openFolder(_folder.number(), part.c_str()) : OpenFolder();
        if (child.number() < 0) {
            return false;
        }
        _above = std::exchange(_folder, std::move(child));
        add(part);
        return true;
    }

    Rest _rest;
    std::string _done = "/";
    OpenFolder _folder = openFolder(AT_FDCWD, "/");
    /// The folder above, while it is held: one that cannot be searched cannot be left by its "..".
    OpenFolder _above;
    /// The parts at the end of `_done` that are taken as they are written, below `_folder`.
    std::size_t _written = 0;
    std::size_t _links = 0;
    std::set<std::tuple<dev_t, ino_t, std::size_t>> _met;
};

fs::path followed(const fs::path& absolute) {
    return PathReading(absolute).followed();
}

/// The folder that the system finds at the path. A ".." after a link leads up from where the link leads, so the path up
/// to its last ".." is followed as far as it can be looked up; only the rest is read as it is written, so that a data
/// folder given by a link keeps its name.
File absoluteFolder(const std::string& path) {
    const auto absolute = fs::absolute(path);
    fs::path upToLastUp;
    fs::path rest;
    for (const auto& step : absolute) {
        rest /= step;
        if (step == "..") {
            upToLastUp /= rest;
            rest.clear();
        }
    }
    const auto found = upToLastUp.empty() ? rest : followed(upToLastUp) / rest;
    return File((found / "").lexically_normal().parent_path());
}

/// The folders that the app writes in, where files are rewritten each beside itself.
constexpr std::array WRITTEN_FOLDERS{"stores", "storage", "documents", "home", "temp"};

void removeUnfinishedWrites(const File& dataFolder) {
    for (const auto* folder : WRITTEN_FOLDERS) {
        dataFolder.resolvePath(folder).removeUnfinishedWrites();
    }
}

/// Made and removed at every start, by the holder of the data folder.
constexpr std::string_view PROBE_FILE = "lock.probe";

[[noreturn]] void refuse(const File& dataFolder, std::string_view reason) {
    throw IOError(fmt::format("Cannot use the data folder {}: {}", dataFolder.nativePath(), reason));
}

/// The data folder at the path, as long as every file that the app keeps below it stays within the system's limit on a
/// path: a longer one would start, and then fail to save anything, run after run.
File roomyFolder(const std::string& path) {
    static constexpr auto LONGEST =
        std::size_t{PATH_MAX} - 1 - limits::BELOW_DATA_FOLDER; // PATH_MAX counts the ending zero
    auto folder = absoluteFolder(path);
    const auto expectRoom = [&folder](std::string_view kind, std::size_t length) {
        if (length > LONGEST) {
            refuse(folder, fmt::format("Its {} is longer than {} bytes: the files that the app keeps below it would "
                                       "pass the system's limit on a path",
                                       kind, LONGEST));
        }
    };
    expectRoom("path", folder.nativePath().size());
    // A short link to a folder of a long path is no better: where the system gives back a path below it, as that of a
    // folder resolved, it gives the real one.
    expectRoom("real path", followed(folder.nativePath()).native().size());
    return folder;
}

/// Writes a file in the folder, as the mode bits do not tell: they do not stop root, and a read-only disk does not
/// show in them. Gives the reason when that fails.
std::optional<std::string> cannotWriteIn(const File& folder) {
    const auto probe = folder.resolvePath(PROBE_FILE).nativePath();
    unlink(probe.c_str()); // a killed run's, or whatever else is in its place
    const int written = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (written < 0) {
        return errno == EEXIST ? fmt::format("{} is not a file", probe) : std::generic_category().message(errno);
    }
    close(written);
    unlink(probe.c_str());
    return std::nullopt;
}

/// The data folder, and those of its folders that are already there: one that cannot be written would lose whatever
/// the app keeps in it, run after run, without a word.
void expectWritable(const File& dataFolder) {
    if (const auto reason = cannotWriteIn(dataFolder)) {
        refuse(dataFolder, *reason);
    }
    for (const auto* name : WRITTEN_FOLDERS) {
        if (const auto folder = dataFolder.resolvePath(name); folder.exists()) {
            if (const auto reason = cannotWriteIn(folder)) {
                refuse(dataFolder, fmt::format("{}: {}", folder.nativePath(), *reason));
            }
        }
    }
}

/// The user's home: HOME, or else the account's own, as a relative one would put the data wherever the app is started.
std::string homeFolder() {
    if (const char* const home = std::getenv("HOME"); home && *home == '/') {
        return home;
    }
    const auto size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 1024);
    passwd account{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = getpwuid_r(geteuid(), &account, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (!found || !account.pw_dir || *account.pw_dir != '/') {
        throw IOError(fmt::format("Cannot find the data folder: HOME is not an absolute path, and the user database "
                                  "has no home for user {}",
                                  geteuid()));
    }
    return account.pw_dir;
}

struct WriteHandle : Object {
    explicit WriteHandle(WriteCallback callback) : done(std::move(callback)) {}
    WriteCallback done;
};

} // namespace

/// The data folder, held by this process alone. The lock is the system's, and on the folder itself: no name inside it
/// can be removed or replaced to undo it, and it goes with the process however that ends, so a run that was killed
/// leaves nothing that blocks the next one. The `lock` file that earlier versions held is left alone.
/// But the writes go by the folder's path, and a folder moved, deleted or covered while the app runs leaves that path
/// free for another copy: it must then no longer be written, or a store kept in memory would undo that copy's writes.
class FileSystem::Claim {
public:
    explicit Claim(const File& folder) : _path(folder.nativePath()) {
        std::error_code error;
        std::filesystem::create_directories(folder.nativePath(), error);
        if (error) {
            refuse(folder, error.message());
        }
        // Not handed on to the programs that the app starts, which could outlive it.
        _folder = open(folder.nativePath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_folder < 0) {
            refuse(folder, std::generic_category().message(errno));
        }
        if (flock(_folder, LOCK_EX | LOCK_NB) != 0 || fstat(_folder, &_held) != 0) {
            const int reason = errno;
            close(_folder);
            refuse(folder, reason == EWOULDBLOCK ? "Another copy of the app is using it"
                                                 : std::generic_category().message(reason));
        }
    }

    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    ~Claim() { close(_folder); }

    /// Throws, as a refused write does, once the path has named another folder or none, even should it name this one
    /// again: what was written meanwhile by another copy must not be undone. A path that cannot be looked up for
    /// another reason, a folder above it that cannot be searched for a moment say, fails only this write. One stat, on
    /// any thread.
    void expectInPlace(const File& file) const {
        if (!_moved) {
            struct stat named {};
            const bool found = stat(_path.c_str(), &named) == 0;
            if (!found && errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
                throw IOError(
                    fmt::format("Cannot write {}: {}", file.nativePath(), std::generic_category().message(errno)));
            }
            if (!found || named.st_dev != _held.st_dev || named.st_ino != _held.st_ino) {
                _moved = true;
            }
        }
        if (_moved) {
            tellIfMoved();
            throw IOError(
                fmt::format("Cannot write {}: The data folder has been moved, deleted or replaced", file.nativePath()));
        }
    }

    /// Once, and from the main thread only, as the trace is not the writer's to use.
    void tellIfMoved() const {
        if (_moved && std::this_thread::get_id() == _mainThread && !std::exchange(_told, true)) {
            trace(
                fmt::format("The data folder {} has been moved, deleted or replaced while the app ran: nothing more is "
                            "written in this run",
                            _path));
        }
    }

private:
    std::string _path;
    int _folder = -1;
    struct stat _held {};
    std::thread::id _mainThread = std::this_thread::get_id();
    mutable std::atomic<bool> _moved = false;
    mutable bool _told = false;
};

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
    return fmt::format("{}/.local/share/{}", homeFolder(), name);
}

void FileSystem::fillClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // Kept for the life of the process. Those below it are open by now, so it takes this very number.
        if (fcntl(stream, F_GETFD) < 0 && errno == EBADF) {
            open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

FileSystem::FileSystem(const Options& options)
    : _appFolder(absoluteFolder(options.appFolder)), _dataFolder(roomyFolder(options.dataFolder)),
      _claim(std::make_shared<Claim>(_dataFolder)), _durable(options.durable) {
    expectWritable(_dataFolder);
    // Before any file is written through this object, so that no write of this run can be in progress.
    removeUnfinishedWrites(_dataFolder);
    // Before anything reads the files, so that none of them is left as a half-done install of a killed run put it.
    // Nothing that it meets there stops the start.
    StagedFiles::recover(*this);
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
    _claim->tellIfMoved();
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
    return held(file, std::move(work));
}

FileSystem::Work FileSystem::held(const File& file, Work work) const {
    return held(_claim, file, std::move(work));
}

FileSystem::Work FileSystem::held(std::shared_ptr<const Claim> claim, const File& file, Work work) {
    return [claim = std::move(claim), file, work = std::move(work)] {
        claim->expectInPlace(file);
        work();
    };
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
