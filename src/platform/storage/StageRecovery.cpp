#include "platform/storage/FileSystem.h"
#include "platform/storage/Stage.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbel::platform::stage {

namespace fs = std::filesystem;

namespace {

/// A place that is missing because a link on its way leads nowhere, to a disk that is not there say, may still hold
/// what the commit put there.
void expectReachable(const File& place, const File& dataFolder) {
    for (auto folder = place.parent(); dataFolder.contains(folder); folder = folder.parent()) {
        struct stat status {};
        if (lstat(folder.nativePath().c_str(), &status) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            fail(place.nativePath());
        }
        if (S_ISLNK(status.st_mode) && stat(folder.nativePath().c_str(), &status) != 0) {
            throw IOError(fmt::format("Cannot write {}: The link {} leads nowhere: {}", place.nativePath(),
                                      folder.nativePath(), std::generic_category().message(errno)));
        }
        return;
    }
}

/// Once every step of the stage is done or undone: its journal goes first, and for good, so that nothing can undo
/// the steps again, over what is written after them. Then what is left of the stage is only garbage, to be removed
/// when it can be. Gives the reason why the journal could not go, if it could not.
std::optional<std::string> closeStage(const File& stage, const Check& held, bool durable) {
    const auto journal = stage.resolvePath(JOURNAL);
    try {
        held(journal, [&] {
            if (unlink(journal.nativePath().c_str()) != 0 && errno != ENOENT) {
                fail(journal.nativePath());
            }
            if (durable) {
                syncFolder(stage);
            }
            if (struct stat status{}; lstat(journal.nativePath().c_str(), &status) == 0) {
                fail(journal.nativePath(), EEXIST);
            } else if (errno != ENOENT) {
                fail(journal.nativePath());
            }
        });
    } catch (const std::exception& error) {
        return error.what();
    }
    remove(stage, held);
    return std::nullopt;
}

/// Moves what is in the stage's place, whatever it is, to "<stage>.damaged-<n>", under the first free number, where no
/// start looks for a stage again; or removes it when it cannot be moved. One trace line names it.
void setAside(const File& stage, const std::string& reason, const Check& held) {
    try {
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
            tell(fmt::format("The half-done install {} is set aside as {}, as it cannot be undone: {}",
                             stage.nativePath(), aside.nativePath(), reason));
            return;
        }
    } catch (const std::exception& error) {
        const bool removed = remove(stage, held);
        tell(fmt::format("The half-done install {} {}, as it cannot be undone: {}; nor set aside: {}",
                         stage.nativePath(), removed ? "is removed" : "is left as it is", reason, error.what()));
    }
}

/// Undoes what the commit that the stage holds left half done, if all of its journal is sound. Gives the reason why
/// its undo is still owed, if it is.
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
    } catch (const std::exception& error) {
        // What it replaced is kept there, for whoever looks.
        setAside(stage, error.what(), held);
        return std::nullopt;
    }
    if (!steps) {
        // The commit has ended or never begun: what is left is garbage.
        remove(stage, held);
        return std::nullopt;
    }
    if (const auto failure = undoAndClose(dataFolder, stage, *steps, held, durable)) {
        const auto reason = owed(stage, *failure);
        tell(reason);
        return reason;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> undo(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                const Check& held, bool durable) {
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
                        expectReachable(place, dataFolder);
                    }
                    return;
                }
                // What a copy to another file system left beside the place. No folder is removed so.
                unlink(partBeside(place, stage).nativePath().c_str());
                if (step->kind == Step::ADDED_FILE) {
                    struct stat status {};
                    // A folder that something else has made in its place since is left, with what is in it.
                    const bool isFolder = lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
                    if (!isFolder && unlink(path.c_str()) != 0) {
                        if (errno != ENOENT) {
                            fail(path);
                        }
                        expectReachable(place, dataFolder);
                    }
                } else if (const auto old = stage.resolvePath(std::string(OLD_FILES) + step->path);
                           kindOf(old.nativePath()) != Found::Nothing) {
                    putBack(old, place, stage, durable);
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
    auto failure = undo(dataFolder, stage, steps, held, durable);
    return failure ? failure : closeStage(stage, held, durable);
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
    for (const auto& stage : stages) {
        if (const std::lock_guard lock(liveStages().mutex); liveStages().paths.contains(stage.nativePath())) {
            continue;
        }
        try {
            const auto owedHere = recoverStage(dataFolder, stage, held, durable);
            failure = failure ? failure : owedHere;
        } catch (const std::exception& error) {
            const auto reason = owed(stage, error.what());
            tell(reason);
            failure = failure.value_or(reason);
        }
    }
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
