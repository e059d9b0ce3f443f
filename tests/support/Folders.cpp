/*
 * Gives tests folders with special properties, and undoes each of them when the object that stands
 * for it goes. Constructors change the state of the file system, the thread's rights or the
 * mounts, and destructors put it back in the reverse order. ReadOnly builds on WithoutRootRights,
 * and FolderOnAnotherDisk on TemporaryFolder and on the flag that takeMountsOfItsOwn() sets
 * beforehand. Some small functions read and write whole files.
 */
#include "support/Folders.h"

#include <cstdlib>
#include <fmt/core.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace zorbel::test {

std::filesystem::path builtDataFolder() {
    return ZORBEL_DATA_DIR;
}

std::filesystem::path buildFolder() {
    return ZORBEL_BUILD_DIR;
}

TemporaryFolder::TemporaryFolder() {
    std::string name = std::filesystem::temp_directory_path() / "zorbel-test-XXXXXX";
    // mkdtemp replaces the six X in the string itself, so afterwards the name is that of the new
    // folder.
    if (!mkdtemp(name.data())) {
        throw std::runtime_error("Cannot make " + name);
    }
    _path = name;
}

TemporaryFolder::~TemporaryFolder() {
    // Taking an error code keeps the removal from throwing out of the destructor.
    std::error_code failed;
    if (std::filesystem::remove_all(_path, failed); !failed) {
        return;
    }
    // A user who is not root first needs the rights to enter and empty what a test has closed to them.
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (std::vector<fs::path> folders{_path}; !folders.empty();) {
        const auto folder = std::move(folders.back());
        folders.pop_back();
        // The rights come before the listing, since a closed folder cannot be read. Its subfolders
        // are put on the stack and opened in the same way in later rounds.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::directory_iterator entry(folder, ignored), end; !ignored && entry != end; entry.increment(ignored)) {
            // The status of the link itself is asked for, so a link to a folder elsewhere is not
            // followed and the rights there stay as they are.
            if (entry->symlink_status(ignored).type() == fs::file_type::directory) {
                folders.push_back(entry->path());
            }
        }
        ignored.clear();
    }
    fs::remove_all(_path, ignored);
}

WithoutRootRights::WithoutRootRights() {
    syscall(SYS_capget, &_header, _rights.data());
    auto fewer = _rights;
    // Only the effective set is cut. The permitted set keeps both rights, and that is what allows
    // the destructor to take them up again.
    fewer[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &_header, fewer.data()) != 0) {
        throw std::runtime_error("Cannot give up the rights to read and write every file");
    }
}

WithoutRootRights::~WithoutRootRights() {
    syscall(SYS_capset, &_header, _rights.data());
}

ReadOnly::ReadOnly(std::filesystem::path folder) : _folder(std::move(folder)) {
    changeRights(std::filesystem::perm_options::remove);
    // Root's rights are given up after the walk that changes the permissions, and the destructor
    // takes them back before its own walk.
    _asAnotherUser.emplace();
}

ReadOnly::~ReadOnly() {
    _asAnotherUser.reset();
    changeRights(std::filesystem::perm_options::add);
}

void ReadOnly::changeRights(std::filesystem::perm_options change) const {
    // The recursive iterator does not yield the folder it starts from, so that one is changed
    // separately.
    std::filesystem::permissions(_folder, std::filesystem::perms::owner_write, change);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_folder)) {
        std::filesystem::permissions(entry, std::filesystem::perms::owner_write, change);
    }
}

namespace {

/// Whether the process has mounts of its own, which go with it.
bool mountsOfItsOwn = false;

} // namespace

void takeMountsOfItsOwn() {
    // Once it has succeeded, a further call does nothing. Marking all mounts private keeps later
    // ones from spreading to the rest of the system where the root mount is shared.
    mountsOfItsOwn = mountsOfItsOwn ||
                     (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
}

FolderOnAnotherDisk::FolderOnAnotherDisk(const std::filesystem::path& than, const std::string& size) {
    const auto mountPoint = _scratch.path() / "disk";
    std::filesystem::create_directory(mountPoint);
    if (mountsOfItsOwn && mount("zorbel-test", mountPoint.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0) {
        _mounted = mountPoint;
        _path = mountPoint;
    } else if (std::string shared = "/dev/shm/zorbel-test-XXXXXX"; mkdtemp(shared.data())) {
        _shared = shared;
        _path = shared;
    }
    struct stat one {};
    struct stat other {};
    // A different device number is the proof of another file system. If it is the same or cannot
    // be read, the path is emptied, but _shared stays set so that the destructor still deletes
    // that folder.
    if (_path.empty() || stat(_path.c_str(), &one) != 0 || stat(than.c_str(), &other) != 0 ||
        one.st_dev == other.st_dev) {
        _path.clear();
    }
}

FolderOnAnotherDisk::~FolderOnAnotherDisk() {
    if (!_mounted.empty()) {
        // The body of the destructor runs before _scratch is destroyed, so the mount is gone when
        // the folder around it is deleted. MNT_DETACH allows this even while files in it are open.
        umount2(_mounted.c_str(), MNT_DETACH);
    }
    if (!_shared.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_shared, ignored);
    }
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::filesystem::path& path) {
    std::ostringstream content;
    // A file that did not open yields no characters, so the result is an empty string and no
    // exception.
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

std::string readFileInShort(const std::filesystem::path& path) {
    constexpr std::size_t SHORT = 64;
    const auto content = readFile(path);
    // Up to 64 bytes are shown as they are, while 65 already become a size and a hash.
    return content.size() <= SHORT ? content
                                   : fmt::format("({} bytes, {:x})", content.size(), std::hash<std::string>()(content));
}

} // namespace zorbel::test
