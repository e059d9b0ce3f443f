#include "platform/storage/FolderTree.h"

#include "platform/storage/OpenFolder.h"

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
OpenFolder parentOf(int folder, const Level& above) {
    OpenFolder parent(openat(folder, "..", FOLDER_FLAGS));
    struct stat status {};
    if (parent.number() >= 0 &&
        (fstat(parent.number(), &status) != 0 || status.st_dev != above.device || status.st_ino != above.node)) {
        return OpenFolder();
    }
    return parent;
}

/// A walk below an open folder, which it closes.
class Walk {
public:
    Walk(OpenFolder root, std::function<void(int folder, const char* name)> visit, bool removeFolders)
        : _folder(std::move(root)), _visit(std::move(visit)), _removeFolders(removeFolders) {}

    bool run() {
        auto first = levelOf(_folder.number(), "", _visit);
        if (!first) {
            return false;
        }
        _levels.push_back(std::move(*first));
        while (true) {
            if (auto& level = _levels.back(); !level.folders.empty()) {
                auto name = std::move(level.folders.back());
                level.folders.pop_back();
                goDown(name);
            } else if (_levels.size() == 1 || !goUp()) {
                return _whole;
            }
        }
    }

private:
    /// Into the folder of that name in the open one, once it is listed. One that cannot be opened or listed is passed
    /// over alone; as with `rm -rf`, it goes when it is empty.
    void goDown(const std::string& name) {
        OpenFolder child(openat(_folder.number(), name.c_str(), FOLDER_FLAGS));
        if (child.number() < 0 && (errno == ENOTDIR || errno == ELOOP)) {
            _visit(_folder.number(), name.c_str()); // no folder, or no longer one
            return;
        }
        auto below = child.number() >= 0 ? levelOf(child.number(), name, _visit) : std::nullopt;
        if (!below) {
            child = OpenFolder();
            if (!_removeFolders || unlinkat(_folder.number(), name.c_str(), AT_REMOVEDIR) != 0) {
                _whole = false;
            }
            return;
        }
        _above = std::exchange(_folder, std::move(child));
        _levels.push_back(std::move(*below));
    }

    /// Back to the folder above, where it is held, or else by "..", so that no descriptor is held for each level on the
    /// way down. Says whether it could.
    bool goUp() {
        auto parent =
            _above.number() >= 0 ? std::move(_above) : parentOf(_folder.number(), _levels[_levels.size() - 2]);
        if (parent.number() < 0) {
            _whole = false; // it has been moved while it was walked
            return false;
        }
        _folder = std::move(parent);
        if (_removeFolders && unlinkat(_folder.number(), _levels.back().name.c_str(), AT_REMOVEDIR) != 0) {
            _whole = false;
        }
        _levels.pop_back();
        return true;
    }

    OpenFolder _folder;
    /// The folder above the open one, until the walk goes up from it: a folder that can be listed but not searched
    /// cannot be left by its "..". The one above that was searched to come down, so its ".." can be.
    OpenFolder _above;
    std::vector<Level> _levels;
    std::function<void(int folder, const char* name)> _visit;
    bool _removeFolders;
    bool _whole = true;
};

} // namespace

bool walk(const std::string& root, const std::function<void(int folder, const char* name)>& visit, bool removeFolders) {
    OpenFolder folder(open(root.c_str(), FOLDER_FLAGS));
    return folder.number() >= 0 && Walk(std::move(folder), visit, removeFolders).run();
}

bool removeAll(const std::string& root) {
    // Opened once, and never through a link, so that nothing put in its place meanwhile is emptied.
    OpenFolder folder(open(root.c_str(), FOLDER_FLAGS));
    if (folder.number() < 0) {
        if (errno == ENOENT) {
            return true;
        }
        if (errno == ENOTDIR || errno == ELOOP) {
            return unlink(root.c_str()) == 0 || errno == ENOENT; // a link goes, and not what it leads to
        }
        return rmdir(root.c_str()) == 0 || errno == ENOENT; // one that cannot be listed goes when it is empty
    }
    const auto removeFile = [](int below, const char* name) { unlinkat(below, name, 0); };
    const bool emptied = Walk(std::move(folder), removeFile, true).run();
    return rmdir(root.c_str()) == 0 || (emptied && errno == ENOENT);
}

} // namespace zorbel::platform::FolderTree
