#include "platform/storage/FileSystem.h"
#include "platform/storage/Stage.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zorbel::platform::stage {

namespace fs = std::filesystem;

namespace {

/// Whether the folder that the place would lie in is gone: a folder on the way that is missing, or that something else
/// stands in the place of, while the data folder is there. Nothing can then be put back there, nor needs to be taken
/// away. The folders on the way are looked up below the data folder's descriptor, the deepest that can be reached found
/// in as many look-ups as their count has bits, so a deep place costs little more than its path does. Throws when the
/// way cannot be told now: a link on it that leads nowhere, to a disk that is not there say, or a folder that cannot be
/// searched. A place that is missing so may still hold what the commit put there.
bool isGone(const File& dataFolder, std::string_view path, const std::string& place) {
    const OpenFolder top(open(dataFolder.nativePath().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (top.number() < 0) {
        fail(place);
    }
    // Where each folder on the way ends in the path.
    std::vector<std::size_t> ends;
    for (auto end = path.find('/'); end != std::string_view::npos; end = path.find('/', end + 1)) {
        ends.push_back(end);
    }
    const auto openWay = [&](std::size_t folders) {
        const auto way = folders == 0 ? std::string(".") : std::string(path.substr(0, ends[folders - 1]));
        return openat(top.number(), way.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    if (const OpenFolder whole(openWay(ends.size())); whole.number() >= 0) {
        return false;
    }
    int reason = errno;
    std::size_t reached = 0;
    std::size_t missed = ends.size();
    while (missed - reached > 1) {
        const auto middle = reached + (missed - reached) / 2;
        if (const OpenFolder folder(openWay(middle)); folder.number() >= 0) {
            reached = middle;
        } else {
            reason = errno;
            missed = middle;
        }
    }
    const OpenFolder above(openWay(reached));
    if (above.number() < 0) {
        fail(place);
    }
    const auto start = reached == 0 ? 0 : ends[reached - 1] + 1;
    const std::string name(path.substr(start, ends[reached] - start));
    if (struct stat status{}; reason == ENOENT &&
                              fstatat(above.number(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISLNK(status.st_mode)) {
        throw IOError(fmt::format("Cannot write {}: The link {}/{} leads nowhere", place, dataFolder.nativePath(),
                                  path.substr(0, ends[reached])));
    }
    if (reason != ENOENT && reason != ENOTDIR) {
        fail(place, reason);
    }
    return true;
}

/// Once every step of the stage is done or undone: its journal goes first, and for good, so that nothing can undo
/// the steps again, over what is written after them. Then what is left of the stage is only garbage, to be removed
/// when it can be. Gives the reason why the journal could not go, if it could not.
std::optional<std::string> closeStage(const File& stage, const Check& held, bool durable) {
    const auto removal = removeJournal(stage, held, held, durable);
    if (removal.gone != true) {
        return removal.failure.value_or(
            fmt::format("Cannot write {}: {}", stage.resolvePath(JOURNAL).nativePath(), std::strerror(EEXIST)));
    }
    if (removal.failure) {
        // Its steps are all done or undone, and nothing stands for them any more.
        tell(fmt::format("The install {} is closed, though the removal of its journal failed: {}", stage.nativePath(),
                         *removal.failure));
    }
    remove(stage, held);
    return std::nullopt;
}

/// Moves what is in the stage's place, whatever it is, to "<stage>.damaged-<n>", under the first free number, where no
/// start looks for a stage again. Gives where it went.
File moveAside(const File& stage, const Check& held) {
    for (int number = 1;; ++number) {
        const File aside(fmt::format("{}.damaged-{}", stage.nativePath(), number));
        struct stat status {};
        if (lstat(aside.nativePath().c_str(), &status) == 0) {
            continue;
        }
        if (errno != ENOENT) {
            fail(aside.nativePath());
        }
        held(aside, [&] {
            if (rename(stage.nativePath().c_str(), aside.nativePath().c_str()) != 0) {
                fail(aside.nativePath());
            }
        });
        return aside;
    }
}

/// Sets a stage that holds what no commit leaves aside whole, or removes it when it cannot be moved. One trace line
/// names it.
void setAside(const File& stage, const std::string& reason, const Check& held) {
    try {
        const auto aside = moveAside(stage, held);
        tell(fmt::format("The half-done install {} is set aside as {}, as it cannot be undone: {}", stage.nativePath(),
                         aside.nativePath(), reason));
    } catch (const std::exception& error) {
        const bool removed = remove(stage, held);
        tell(fmt::format("The half-done install {} {}, as it cannot be undone: {}; nor set aside: {}",
                         stage.nativePath(), removed ? "is removed" : "is left as it is", reason, error.what()));
    }
}

/// Once every step is undone but those that no longer can be: the stage goes where no start looks for one again, with
/// what those steps replaced, and one trace line names it. Should it not move, it is closed as a stage whose steps are
/// all undone. Gives the reason why its undo is still owed, if it is.
std::optional<std::string> keepAside(const File& stage, const std::string& reason, const Check& held, bool durable) {
    std::optional<File> aside;
    try {
        aside = moveAside(stage, held);
        if (durable) {
            syncFolder(stage.parent());
        }
    } catch (const std::exception& error) {
        if (aside) {
            return error.what();
        }
        if (auto failure = closeStage(stage, held, durable)) {
            return failure;
        }
        tell(fmt::format("The half-done install {} is undone but for what can no longer be put back, which is "
                         "removed: {}; it could not be kept aside: {}",
                         stage.nativePath(), reason, error.what()));
        return std::nullopt;
    }
    tell(fmt::format(
        "The half-done install {} is undone but for what can no longer be put back, which is kept in {}: {}",
        stage.nativePath(), aside->nativePath(), reason));
    return std::nullopt;
}

/// Undoes what the commit that the stage holds left half done, if all of its journal is sound. Gives the reason why
/// its undo is still owed, if it is: a journal that cannot be read now is kept, as one whose undo fails is, for what
/// stops the read may pass.
std::optional<std::string> recoverStage(const File& dataFolder, const File& stage, const Check& held, bool durable) {
    struct stat status {};
    if (lstat(stage.nativePath().c_str(), &status) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional(owed(stage, std::generic_category().message(errno)));
    }
    if (!S_ISDIR(status.st_mode)) {
        setAside(stage, fmt::format("{} is not a folder", stage.nativePath()), held);
        return std::nullopt;
    }
    std::optional<std::vector<Step>> steps;
    try {
        steps = readJournal(stage);
    } catch (const Damaged& damage) {
        // What it replaced is kept there, for whoever looks.
        setAside(stage, damage.what(), held);
        return std::nullopt;
    } catch (const std::exception& error) {
        return owed(stage, error.what());
    }
    if (!steps) {
        // The commit has ended or never begun: what is left is garbage.
        remove(stage, held);
        return std::nullopt;
    }
    if (const auto failure = undoAndClose(dataFolder, stage, *steps, held, durable)) {
        return owed(stage, *failure);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> undo(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                const Check& held, bool durable, std::optional<std::string>& moot) {
    std::optional<std::string> failure;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const auto place = dataFolder.resolvePath(step->path);
        const auto& path = place.nativePath();
        try {
            held(place, [&] {
                if (step->kind == Step::MADE_FOLDER) {
                    // One that something else has written in since is left, with what is in it.
                    if (rmdir(path.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR) {
                        if (errno != ENOENT) {
                            fail(path);
                        }
                        std::ignore = isGone(dataFolder, step->path, path);
                    }
                    return;
                }
                // What a copy to another file system left beside the place. No folder is removed so.
                unlink(partBeside(place, stage).nativePath().c_str());
                if (step->kind == Step::ADDED_FILE) {
                    struct stat status {};
                    // A folder that something else has made in its place since is left, with what is in it, and so is
                    // what stands in the place of a folder on its way.
                    const bool isFolder = lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
                    if (!isFolder && unlink(path.c_str()) != 0 && errno != ENOTDIR) {
                        if (errno != ENOENT) {
                            fail(path);
                        }
                        std::ignore = isGone(dataFolder, step->path, path);
                    }
                } else if (const auto old = stage.resolvePath(std::string(OLD_FILES) + step->path);
                           kindOf(old.nativePath()) != Found::Nothing) {
                    try {
                        putBack(old, place, stage, durable);
                    } catch (const IOError&) {
                        // What has been made there since, a folder in its place or in that of a folder on its way, is
                        // newer than what the step replaced. Anything else may pass.
                        struct stat status {};
                        const bool folderThere = lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
                        if (!folderThere && !isGone(dataFolder, step->path, path)) {
                            throw;
                        }
                        moot = moot.value_or(fmt::format("{} cannot be put back, as {}", path,
                                                         folderThere ? "a folder stands in its place"
                                                                     : "the folder that it lay in is gone"));
                    }
                }
            });
        } catch (const std::exception& error) {
            failure = failure.value_or(error.what());
        }
    }
    return failure;
}

std::optional<std::string> undoAndClose(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                        const Check& held, bool durable) {
    std::optional<std::string> moot;
    if (auto failure = undo(dataFolder, stage, steps, held, durable, moot)) {
        return failure;
    }
    return moot ? keepAside(stage, *moot, held, durable) : closeStage(stage, held, durable);
}

std::string owed(const File& stage, const std::string& reason) {
    return oneLine(fmt::format("The half-done install {} cannot be undone yet, and is kept to be undone later: {}",
                               stage.nativePath(), reason));
}

LiveStages& liveStages() {
    static LiveStages stages;
    return stages;
}

std::optional<std::string> settle(const File& dataFolder, const Check& held, bool durable) {
    std::vector<File> stages;
    std::optional<std::string> failure;
    const auto temp = dataFolder.resolvePath("temp").nativePath();
    std::error_code listing;
    try {
        fs::directory_iterator entry(temp, listing);
        for (const fs::directory_iterator end; !listing && entry != end; entry.increment(listing)) {
            if (entry->path().extension() == STAGE_EXTENSION) {
                stages.emplace_back(entry->path());
            }
        }
    } catch (const std::exception& thrown) {
        failure = thrown.what(); // out of memory
    }
    if (listing && listing != std::errc::no_such_file_or_directory) {
        failure = listing.message();
    }
    if (failure) {
        failure = oneLine(fmt::format("The half-done installs in {} cannot be looked for: {}", temp, *failure));
        tell(*failure);
    }
    // Told in one line, however many: each start would tell them again.
    std::size_t owedStages = 0;
    std::optional<std::string> firstOwed;
    for (const auto& stage : stages) {
        if (const std::lock_guard lock(liveStages().mutex); liveStages().paths.contains(stage.nativePath())) {
            continue;
        }
        std::optional<std::string> owedHere;
        try {
            owedHere = recoverStage(dataFolder, stage, held, durable);
        } catch (const std::exception& error) {
            owedHere = owed(stage, error.what());
        }
        if (owedHere) {
            ++owedStages;
            firstOwed = firstOwed.value_or(*owedHere);
        }
    }
    if (owedStages > 1) {
        tell(fmt::format("{} (and {} more half-done installs cannot be undone yet)", *firstOwed, owedStages - 1));
    } else if (firstOwed) {
        tell(*firstOwed);
    }
    failure = failure ? failure : firstOwed;
    return failure;
}

} // namespace zorbel::platform::stage

namespace zorbel::platform {

void StagedFiles::recover(const FileSystem& system) {
    const Check held = [&system](const File& file, const std::function<void()>& work) { system.held(file, work)(); };
    // What cannot be undone now is told, and kept for the next try.
    std::ignore = stage::settle(system.dataFolder(), held, system._durable);
}

} // namespace zorbel::platform
