// The folders that tests read and write.
#pragma once

#include <array>
#include <filesystem>
#include <linux/capability.h>
#include <optional>
#include <string>
#include <string_view>

namespace zorbel::test {

/// The game's data, as the build has made it.
[[nodiscard]] std::filesystem::path builtDataFolder();
[[nodiscard]] std::filesystem::path buildFolder();

/// A new, empty folder that is deleted with all in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

/// While it lives, this thread, and those that it starts, give up root's rights to read and write past a file's
/// permissions, as though another user ran them. Other threads keep theirs.
class WithoutRootRights {
public:
    WithoutRootRights();
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;
    ~WithoutRootRights();

private:
    __user_cap_header_struct _header{.version = _LINUX_CAPABILITY_VERSION_3};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> _rights{};
};

/// Makes a folder read-only, for root too.
class ReadOnly {
public:
    explicit ReadOnly(std::filesystem::path folder);
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    ~ReadOnly();

private:
    void changeRights(std::filesystem::perm_options change) const;

    std::filesystem::path _folder;
    std::optional<WithoutRootRights> _asAnotherUser;
};

/// Lets the test mount file systems of its own, where it may: call it while the process has one thread, before the
/// test's harness, as in `SetUpTestSuite`. The mounts go with the process.
void takeMountsOfItsOwn();

/// A folder on another file system than the given folder's, for as long as it lives: a tmpfs that the test mounts, if
/// `takeMountsOfItsOwn` let it, or else one in /dev/shm, which is another on most systems. None when neither can be
/// had.
class FolderOnAnotherDisk {
public:
    explicit FolderOnAnotherDisk(const std::filesystem::path& than, const std::string& size = "256m");
    FolderOnAnotherDisk(const FolderOnAnotherDisk&) = delete;
    FolderOnAnotherDisk& operator=(const FolderOnAnotherDisk&) = delete;
    ~FolderOnAnotherDisk();

    /// Empty when there is none.
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }
    [[nodiscard]] bool isMounted() const { return !_mounted.empty(); }

private:
    TemporaryFolder _scratch;
    std::filesystem::path _path;
    std::filesystem::path _mounted;
    std::filesystem::path _shared;
};

/// Writes a file, making the folders above it.
void writeFile(const std::filesystem::path& path, std::string_view content);
/// A file's content; empty when it cannot be read.
[[nodiscard]] std::string readFile(const std::filesystem::path& path);
/// A file's content as a comparison of folders shows it: a long one by its size and hash, so that a difference reads
/// well.
[[nodiscard]] std::string readFileInShort(const std::filesystem::path& path);

} // namespace zorbel::test
