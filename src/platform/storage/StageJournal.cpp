#include "platform/storage/Stage.h"

#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace zorbel::platform::stage {

std::string journalOf(const std::vector<Step>& steps) {
    std::string journal;
    for (const auto& step : steps) {
        journal += static_cast<char>(step.kind);
        journal += step.path;
        journal += '\0';
    }
    return journal;
}

/// Relative, and with no empty, "." or ".." part: it names a place below the data folder, and only by one name.
bool isPlainPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    for (std::size_t start = 0; start <= path.size();) {
        const auto end = std::min(path.find('/', start), path.size());
        if (const auto part = path.substr(start, end - start); part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::vector<Step> stepsOf(std::string_view journal, const File& file) {
    const auto damaged = [&](std::size_t step, std::string_view reason) {
        return Damaged(fmt::format("The journal {} is damaged: its step {} {}", file.nativePath(), step, reason));
    };
    if (journal.empty()) {
        throw Damaged(fmt::format("The journal {} is damaged: it holds no step", file.nativePath()));
    }
    std::vector<Step> steps;
    while (!journal.empty()) {
        const auto number = steps.size() + 1;
        if (number > limits::STAGED_STEPS) {
            throw Damaged(
                fmt::format("The journal {} is damaged: it holds more than the {} steps that a commit may have",
                            file.nativePath(), limits::STAGED_STEPS));
        }
        const auto end = journal.find('\0');
        const auto kind = static_cast<Step::Kind>(journal.front());
        if (kind != Step::MADE_FOLDER && kind != Step::REPLACED_FILE && kind != Step::ADDED_FILE) {
            throw damaged(number, fmt::format("is of no known kind (byte {})", static_cast<unsigned char>(kind)));
        }
        if (end == std::string_view::npos) {
            throw damaged(number, "is cut short");
        }
        const auto path = journal.substr(1, end - 1);
        if (!isPlainPath(path)) {
            throw damaged(number, "names no plain path below the data folder");
        }
        // Longer than any that a stage can hold, below its own folder even: no commit has made it.
        if (OLD_FILES.size() + path.size() >= PATH_MAX) {
            throw damaged(number, "names a path longer than any path may be");
        }
        steps.push_back({kind, std::string(path)});
        journal.remove_prefix(end + 1);
    }
    return steps;
}

namespace {

IOError cannotRead(const std::string& path, int reason) {
    return IOError(fmt::format("Cannot read {}: {}", path, std::generic_category().message(reason)));
}

/// The folder at the path below the open one, with no link anywhere on the way, which gives `ELOOP`: in one look-up
/// where the system has it, else one folder at a time from the one above. Either costs one look-up of each part of the
/// path, where resolving each folder's path from the root would cost the square of its depth.
int openBelow(int top, const std::string& path) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const auto opened = static_cast<int>(syscall(SYS_openat2, top, path.c_str(), &how, sizeof how));
    if (opened >= 0 || (errno != ENOSYS && errno != EPERM)) {
        return opened;
    }
    std::optional<OpenFolder> folder;
    for (std::size_t start = 0; start < path.size();) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        const int at = folder ? folder->number() : top;
        const int next = openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int reason = errno;
            struct stat status {};
            errno = fstatat(at, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode) ? ELOOP
                                                                                                            : reason;
            return -1;
        }
        folder.emplace(next);
        start = end + 1;
    }
    return folder->release();
}

/// A replaced file is put back from the stage, which holds it in folders of its own: a link among them would put back,
/// and so take away, a file from elsewhere. Each file is looked up through its folder, which is opened below the
/// stage's descriptor, with no link on the way, whenever it is not the step before's: no look-up costs more than the
/// step's own path, so the whole costs what the journal's bytes do, and the length of the data folder's real path
/// costs nothing.
void expectOwnFiles(const File& stage, const std::vector<Step>& steps, const File& journal) {
    std::optional<OpenFolder> stageFolder;
    // The folder below "old" that the last step's file lies in, and that folder, open; not open where it is missing.
    std::optional<std::string_view> keptIn;
    OpenFolder kept;
    for (const auto& step : steps) {
        if (step.kind != Step::REPLACED_FILE) {
            continue;
        }
        const auto path = std::string(OLD_FILES) + step.path;
        const auto damaged = [&] {
            return Damaged(
                fmt::format("The journal {} is damaged: what its step {} replaced, {}, is no file of its own",
                            journal.nativePath(), &step - steps.data() + 1, stage.resolvePath(path).nativePath()));
        };
        if (!stageFolder) {
            stageFolder.emplace(open(stage.nativePath().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (stageFolder->number() < 0) {
                throw cannotRead(stage.nativePath(), errno);
            }
        }
        const auto slash = step.path.rfind('/');
        const auto folder = std::string_view(step.path).substr(0, slash == std::string::npos ? 0 : slash);
        if (folder != keptIn) {
            keptIn = folder;
            const auto within = std::string(OLD_FILES) + std::string(folder);
            kept = OpenFolder(openBelow(stageFolder->number(), within));
            if (kept.number() < 0 && errno != ENOENT) {
                if (errno == ELOOP || errno == ENOTDIR) {
                    throw damaged();
                }
                throw cannotRead(stage.resolvePath(within).nativePath(), errno);
            }
        }
        if (kept.number() < 0) {
            continue; // nothing was kept there
        }
        const auto name = slash == std::string::npos ? step.path : step.path.substr(slash + 1);
        struct stat status {};
        if (fstatat(kept.number(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                continue; // nothing was kept
            }
            throw cannotRead(stage.resolvePath(path).nativePath(), errno);
        }
        if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
            throw damaged();
        }
    }
}

} // namespace

std::optional<std::vector<Step>> readJournal(const File& stage) {
    const auto journal = stage.resolvePath(JOURNAL);
    struct stat status {};
    if (lstat(journal.nativePath().c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw cannotRead(journal.nativePath(), errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw Damaged(fmt::format("Cannot read {}: It is not a file", journal.nativePath()));
    }
    std::string text;
    try {
        text = journal.readText(limits::STAGED_JOURNAL);
    } catch (const IOError& error) {
        // What the disk kept from the read says nothing of what the journal holds.
        if (error.reason() == IOError::Reason::Failed) {
            throw;
        }
        throw Damaged(error.what());
    }
    auto steps = stepsOf(text, journal);
    expectOwnFiles(stage, steps, journal);
    return steps;
}

} // namespace zorbel::platform::stage
