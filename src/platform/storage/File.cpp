#include "platform/storage/File.h"

#include "platform/core/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/FolderTree.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <regex>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace zorbel::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::hours TEMP_FILE_LIFE{1};

[[noreturn]] void fail(std::string_view action, std::string_view path,
                       std::error_code reason = {errno, std::generic_category()}) {
    throw IOError(fmt::format("Cannot {} {}: {}", action, path, reason.message()));
}

[[noreturn]] void refuseAsNoFile(std::string_view action, std::string_view path) {
    throw IOError(fmt::format("Cannot {} {}: It is not a file", action, path), IOError::Reason::NotAFile);
}

bool isPlainOrMissing(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode);
}

FileSystem& fileSystem() {
    return Runtime::current().service<FileSystem>();
}

std::string uniqueName() {
    static std::atomic<unsigned> count = 0;
    return fmt::format("{}-{}", getpid(), count++);
}

/// A rewrite goes to "<file>.<process>-<number>.part" beside its file, and is renamed when whole.
File partOf(const File& file) {
    return File(fmt::format("{}.{}.part", file.nativePath(), uniqueName()));
}

/// One of another process that still runs is left to that process: one copy of the app holds the data folder at a
/// time, and nothing is lost by waiting. One under this process's own number is from an earlier run, as long as this
/// one has not written yet.
bool isUnfinishedWrite(int folder, const char* name) {
    static const std::regex pattern(R"(.+\.([0-9]+)-[0-9]+\.part)");
    std::cmatch match;
    struct stat status {};
    if (!std::regex_match(name, match, pattern) || fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
        return false;
    }
    const auto process = static_cast<pid_t>(std::strtol(match[1].str().c_str(), nullptr, 10));
    const bool runs = process > 0 && (kill(process, 0) == 0 || errno == EPERM);
    return process == getpid() || !runs;
}

/// A private file stays private, whoever rewrites it.
mode_t modeFor(const File& file, FileAccess access) {
    struct stat old {};
    const bool wasPrivate = stat(file.nativePath().c_str(), &old) == 0 && (old.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return wasPrivate || access == FileAccess::OwnerOnly ? 0600 : 0666;
}

/// These three are the changes themselves, which the `FileSystem` lets through only into the folder it holds.
void createFolders(const File& folder) {
    std::error_code error;
    fs::create_directories(folder.nativePath(), error);
    if (error) {
        fail("create", folder.nativePath(), error);
    }
}

void deleteOne(const File& file) {
    if (unlink(file.nativePath().c_str()) != 0 && errno != ENOENT) {
        fail("delete", file.nativePath());
    }
}

void renameOver(const File& from, const File& to) {
    if (rename(from.nativePath().c_str(), to.nativePath().c_str()) != 0) {
        fail("write", to.nativePath());
    }
}

void replaceContent(const File& file, ByteView content, FileAccess access, bool durable) {
    // A rename would put the file over a FIFO, though not over a folder. Either way what is there is left alone, for
    // its owner to set aside.
    if (!isPlainOrMissing(file.nativePath())) {
        refuseAsNoFile("write", file.nativePath());
    }
    createFolders(file.parent());
    const File part = partOf(file);
    try {
        const Descriptor out(part.nativePath(), O_WRONLY | O_CREAT | O_TRUNC, modeFor(file, access));
        out.write(content);
        if (durable) {
            out.sync();
        }
        renameOver(part, file);
    } catch (const IOError&) {
        unlink(part.nativePath().c_str());
        throw;
    }
    if (durable) {
        // Keeps the order of writes across a power cut: a pack's marker must not outlive its files.
        Descriptor(file.parent().nativePath(), O_RDONLY | O_DIRECTORY).sync();
    }
}

void removeStaleFiles(const File& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder.nativePath(), ignored)) {
        if (entry.last_write_time(ignored) < fs::file_time_type::clock::now() - TEMP_FILE_LIFE) {
            fs::remove(entry, ignored);
        }
    }
}

/// Opens a plain file, or a folder when `O_DIRECTORY` asks for one. Anything else in its place is refused before it is
/// opened, and should one take its place just then, the open still does not wait: without `O_NONBLOCK` a FIFO holds
/// the open until its other end is opened, which may be never. On a plain file the flag changes nothing.
int openPlain(const std::string& path, int flags, unsigned mode) {
    const bool folder = (flags & O_DIRECTORY) != 0;
    const auto* const action = (flags & O_ACCMODE) == O_RDONLY ? "read" : "write";
    if (!folder && !isPlainOrMissing(path)) {
        refuseAsNoFile(action, path);
    }
    const int number = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (number < 0) {
        if (!folder && (errno == ENXIO || errno == EISDIR)) { // a FIFO without a reader, or a folder
            refuseAsNoFile(action, path);
        }
        fail("open", path);
    }
    struct stat status {};
    if (!folder && (fstat(number, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(number);
        refuseAsNoFile(action, path);
    }
    return number;
}

} // namespace

Descriptor::Descriptor(std::string path) : Descriptor(std::move(path), O_RDONLY) {}

Descriptor::Descriptor(std::string path, int flags, unsigned mode)
    : _path(std::move(path)), _number(openPlain(_path, flags, mode)) {}

Descriptor::~Descriptor() {
    close(_number);
}

std::size_t Descriptor::size() const {
    struct stat status {};
    if (fstat(_number, &status) != 0) {
        fail("read", _path);
    }
    return static_cast<std::size_t>(status.st_size);
}

std::size_t Descriptor::read(Bytes& into, std::size_t count) const {
    const auto start = into.size();
    into.resize(start + count);
    std::size_t done = 0;
    while (done < count) {
        const auto got = ::read(_number, into.data() + start + done, count - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            into.resize(start);
            fail("read", _path);
        }
    }
    into.resize(start + done);
    return done;
}

std::byte Descriptor::lastByte() const {
    std::byte last{};
    if (pread(_number, &last, 1, static_cast<off_t>(size()) - 1) != 1) {
        fail("read", _path);
    }
    return last;
}

void Descriptor::write(ByteView bytes) const {
    while (!bytes.empty()) {
        if (const auto put = ::write(_number, bytes.data(), bytes.size()); put >= 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(put));
        } else if (errno != EINTR) {
            fail("write", _path);
        }
    }
}

void Descriptor::append(ByteView bytes) const {
    const auto before = static_cast<off_t>(size());
    try {
        write(bytes);
    } catch (const IOError&) {
        std::ignore = ftruncate(_number, before); // should this fail too, the write's own reason is the one to give
        throw;
    }
}

void Descriptor::sync() const {
    if (fsync(_number) != 0 && errno != EINVAL) { // EINVAL: this file system has nothing to sync
        fail("write", _path);
    }
}

File File::applicationDirectory() {
    return fileSystem().appFolder();
}

File File::applicationStorageDirectory() {
    return fileSystem().dataFolder().resolvePath("storage");
}

File File::documentsDirectory() {
    return fileSystem().dataFolder().resolvePath("documents");
}

File File::userDirectory() {
    return fileSystem().dataFolder().resolvePath("home");
}

File File::createTempFile() {
    const auto folder = fileSystem().dataFolder().resolvePath("temp");
    auto file = folder.resolvePath(uniqueName());
    fileSystem().gated(file, [&] {
        removeStaleFiles(folder);
        replaceContent(file, {}, FileAccess::OwnerOnly, false);
    })();
    return file;
}

File File::resolvePath(std::string_view relativePath) const {
    std::vector<std::string> steps{_path};
    bool escapes = relativePath.starts_with('/') || relativePath.find('\0') != std::string_view::npos;
    for (auto& step : split(relativePath, "/")) {
        if (step == ".." && steps.size() == 1) {
            escapes = true;
        } else if (step == "..") {
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(std::move(step));
        }
    }
    if (escapes) {
        throw IOError(fmt::format("The path {} leads outside {}", relativePath, _path));
    }
    return File(join(steps, "/"));
}

bool File::contains(const File& other) const {
    const auto way = fs::path(other._path).lexically_normal().lexically_relative(fs::path(_path).lexically_normal());
    return !way.empty() && *way.begin() != "..";
}

File File::parent() const {
    const auto folder = fs::path(_path).parent_path();
    return File(folder.empty() ? "." : folder);
}

std::string File::url() const {
    return "file://" + replaceAll(encodeUrlComponent(_path), "%2F", "/");
}

bool File::exists() const {
    return access(_path.c_str(), F_OK) == 0;
}

Bytes File::readBytes(std::size_t limit) const {
    const Descriptor in(_path);
    Bytes content;
    // One byte past the size is read, so that a file that grows meanwhile is never read far past its limit.
    const auto size = in.size();
    if (size > limit || in.read(content, size + 1) > limit) {
        throw IOError(fmt::format("Cannot read {}: It is too large", _path), IOError::Reason::TooLarge);
    }
    return content;
}

std::string File::readText(std::size_t limit) const {
    return std::string(asText(readBytes(limit)));
}

void File::createDirectory() const {
    fileSystem().held(*this, [this] { createFolders(*this); })();
}

void File::excludeFromBackup() const {
    // Backup programs look for exactly this name and this line.
    resolvePath("CACHEDIR.TAG").write("Signature: 8a477f597d28d172789f06886806bc55\n");
}

void File::deleteFile() const {
    fileSystem().held(*this, [this] { deleteOne(*this); })();
}

void File::moveTo(const File& destination) const {
    fileSystem().held(destination, [&] { renameOver(*this, destination); })();
}

void File::setAside() const {
    for (int number = 1;; ++number) {
        if (const File aside(fmt::format("{}.damaged-{}", _path, number)); !aside.exists()) {
            moveTo(aside);
            return;
        }
    }
}

void File::removeUnfinishedWrites() const {
    // Nothing that a folder holds can stop a start, nor make it cost more than its entries: what cannot be listed is
    // left as it is.
    try {
        std::ignore = FolderTree::walk(_path, [](int folder, const char* name) {
            if (isUnfinishedWrite(folder, name)) {
                unlinkat(folder, name, 0);
            }
        });
    } catch (const std::exception&) {
        // Out of memory, say: what is left stays until a later start.
    }
}

void File::write(ByteView content, FileAccess access) const {
    auto& system = fileSystem();
    system.gated(*this, [&] { replaceContent(*this, content, access, system._durable); })();
}

void File::write(std::string_view text, std::size_t limit, FileAccess access) const {
    if (text.size() > limit) {
        throw IOError(fmt::format("Cannot write {}: It would be too large to be read back, {} bytes where {} are read",
                                  _path, text.size(), limit),
                      IOError::Reason::TooLarge);
    }
    write(text, access);
}

void File::append(ByteView content) const {
    fileSystem().gated(*this, [&] {
        createFolders(parent());
        Descriptor(_path, O_WRONLY | O_APPEND | O_CREAT).append(content);
    })();
}

void File::appendLine(std::string_view line) const {
    fileSystem().gated(*this, [&] {
        createFolders(parent());
        const Descriptor out(_path, O_RDWR | O_APPEND | O_CREAT);
        const bool endsLine = out.size() == 0 || out.lastByte() == std::byte{'\n'};
        out.append(asBytes(fmt::format("{}{}\n", endsLine ? "" : "\n", line)));
    })();
}

PendingWrite File::writeAsync(Bytes content, WriteCallback done) const {
    auto& system = fileSystem();
    auto work = [file = *this, content = std::move(content), durable = system._durable] {
        replaceContent(file, content, FileAccess::Default, durable);
    };
    return system.inBackground(system.gated(*this, std::move(work)), std::move(done));
}

PendingWrite File::appendAsync(Bytes content, WriteCallback done) const {
    auto& system = fileSystem();
    auto work = [path = _path, content = std::move(content)] { Descriptor(path, O_WRONLY | O_APPEND).append(content); };
    return system.inBackground(system.gated(*this, std::move(work)), std::move(done));
}

} // namespace zorbel::platform
