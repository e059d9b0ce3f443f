#include "platform/storage/FolderTree.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zorbel::platform::FolderTree {
namespace {

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

/// A folder on the way down: which it is, its name in the one above, and the folders in it that are still to be walked.
struct Level {
    dev_t device = 0;
    ino_t node = 0;
    std::string name;
    std::vector<std::string> folders;
};

bool isFolder(int folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    struct stat status {};
    return fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

/// The level of the open folder: its files are visited now, its folders kept for later. Empty when it cannot be told
/// or listed.
std::optional<Level> levelOf(int folder, std::string name, const std::function<void(int, const char*)>& visit) {
    struct stat status {};
    const int listed = fstat(folder, &status) == 0 ? dup(folder) : -1;
    DIR* const entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        return std::nullopt;
    }
    Level level{status.st_dev, status.st_ino, std::move(name), {}};
    errno = 0;
    for (const dirent* entry = readdir(entries); entry != nullptr; entry = readdir(entries)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") {
            continue;
        }
        if (isFolder(folder, *entry)) {
            level.folders.emplace_back(entryName);
        } else {
            visit(folder, entry->d_name);
        }
        errno = 0;
    }
    const bool whole = errno == 0;
    closedir(entries);
    return whole ? std::optional(std::move(level)) : std::nullopt;
}

/// Opens the folder above the open one, as long as it is the folder that the walk came down from.
int parentOf(int folder, const Level& above) {
    const int parent = openat(folder, "..", FOLDER_FLAGS);
    struct stat status {};
    if (parent >= 0 && (fstat(parent, &status) != 0 || status.st_dev != above.device || status.st_ino != above.node)) {
        close(parent);
        return -1;
    }
    return parent;
}

} // namespace

bool walk(const std::string& root, const std::function<void(int folder, const char* name)>& visit, bool removeFolders) {
    int folder = open(root.c_str(), FOLDER_FLAGS);
    auto first = folder >= 0 ? levelOf(folder, "", visit) : std::nullopt;
    if (!first) {
        if (folder >= 0) {
            close(folder);
        }
        return false;
    }
    bool whole = true;
    std::vector<Level> levels;
    levels.push_back(std::move(*first));
    while (true) {
        if (auto& level = levels.back(); !level.folders.empty()) {
            auto name = std::move(level.folders.back());
            level.folders.pop_back();
            const int child = openat(folder, name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
            auto below = child >= 0 ? levelOf(child, std::move(name), visit) : std::nullopt;
            if (!below) {
                whole = false;
                if (child >= 0) {
                    close(child);
                }
                continue;
            }
            close(std::exchange(folder, child));
            levels.push_back(std::move(*below));
            continue;
        }
        if (levels.size() == 1) {
            break;
        }
        // Back up by "..", so that no descriptor is held for each level on the way down.
        const int parent = parentOf(folder, levels[levels.size() - 2]);
        if (parent < 0) {
            whole = false; // it has been moved while it was walked
            break;
        }
        close(std::exchange(folder, parent));
        if (removeFolders && unlinkat(folder, levels.back().name.c_str(), AT_REMOVEDIR) != 0) {
            whole = false;
        }
        levels.pop_back();
    }
    close(folder);
    return whole;
}

bool removeAll(const std::string& root) {
    struct stat status {};
    if (lstat(root.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(status.st_mode)) {
        return unlink(root.c_str()) == 0 || errno == ENOENT;
    }
    const bool emptied = walk(
        root, [](int folder, const char* name) { unlinkat(folder, name, 0); }, true);
    return rmdir(root.c_str()) == 0 || (emptied && errno == ENOENT);
}

} // namespace zorbel::platform::FolderTree
