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

/// Never through a link, the root's own name included.
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;

/// A folder on the way down: which it is, its name in the one above, and the folders in it that are still to be walked.
struct Level {
    dev_t device = 0;
    ino_t node = 0;
    std::string name;
    std::vector<std::string> folders;
};

/// What cannot be told, in a folder that can be listed but not searched say, is tried as a folder: the open says.
bool isFolder(int folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    struct stat status {};
    if (fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno != ENOENT;
    }
    return S_ISDIR(status.st_mode);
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

/// Walks below the open folder, and closes it.
bool walkBelow(int folder, const std::function<void(int folder, const char* name)>& visit, bool removeFolders) {
    auto first = levelOf(folder, "", visit);
    if (!first) {
        close(folder);
        return false;
    }
    bool whole = true;
    std::vector<Level> levels;
    levels.push_back(std::move(*first));
    // The folder above the open one, until the walk goes up from it: a folder that can be listed but not searched
    // cannot be left by its "..". The one above that was searched to come down, so its ".." can be.
    int above = -1;
    while (true) {
        if (auto& level = levels.back(); !level.folders.empty()) {
            const auto name = std::move(level.folders.back());
            level.folders.pop_back();
            const int child = openat(folder, name.c_str(), FOLDER_FLAGS);
            if (child < 0 && (errno == ENOTDIR || errno == ELOOP)) {
                visit(folder, name.c_str()); // no folder, or no longer one
                continue;
            }
            auto below = child >= 0 ? levelOf(child, name, visit) : std::nullopt;
            if (!below) {
                if (child >= 0) {
                    close(child);
                }
                // Passed over alone. As with `rm -rf`, one that cannot be listed goes when it is empty.
                if (!removeFolders || unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) {
                    whole = false;
                }
                continue;
            }
            if (above >= 0) {
                close(above);
            }
            above = std::exchange(folder, child);
            levels.push_back(std::move(*below));
            continue;
        }
        if (levels.size() == 1) {
            break;
        }
        // Back up by "..", so that no descriptor is held for each level on the way down.
        const int parent = above >= 0 ? std::exchange(above, -1) : parentOf(folder, levels[levels.size() - 2]);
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
    if (above >= 0) {
        close(above);
    }
    close(folder);
    return whole;
}

} // namespace

bool walk(const std::string& root, const std::function<void(int folder, const char* name)>& visit, bool removeFolders) {
    const int folder = open(root.c_str(), FOLDER_FLAGS);
    return folder >= 0 && walkBelow(folder, visit, removeFolders);
}

bool removeAll(const std::string& root) {
    // Opened once, and never through a link, so that nothing put in its place meanwhile is emptied.
    const int folder = open(root.c_str(), FOLDER_FLAGS);
    if (folder < 0) {
        if (errno == ENOENT) {
            return true;
        }
        if (errno == ENOTDIR || errno == ELOOP) {
            return unlink(root.c_str()) == 0 || errno == ENOENT; // a link goes, and not what it leads to
        }
        return rmdir(root.c_str()) == 0 || errno == ENOENT; // one that cannot be listed goes when it is empty
    }
    const bool emptied = walkBelow(
        folder, [](int below, const char* name) { unlinkat(below, name, 0); }, true);
    return rmdir(root.c_str()) == 0 || (emptied && errno == ENOENT);
}

} // namespace zorbel::platform::FolderTree
