// The commit of staged files, and the rules that it and the recovery of what it leaves keep.
//
//  1. A commit's steps are made folders, replaced files and added files, in that order, the files that `seal` writes
//     last. Its journal holds them all, each as its kind's letter, its path below the data folder and a zero byte,
//     and nothing else: what a step replaced is kept below the stage's "old", and the new files below its "new".
//  2. The journal is written whole before the first step changes anything, and where the data folder is durable it is
//     synced, with its folder, by then; so is each step's change before the seal runs, and the seal's before the
//     journal goes.
//  3. The removal of the journal is the commit point: once it is gone, however its removal ended, the commit is done,
//     and nothing undoes it. What fails after that point is told, and the files stay new. Where it cannot be told
//     whether the journal is gone, nothing is undone: the stage is left for the next settling to read.
//  4. Only what a journal on the disk stands for is ever undone: the steps of a failed commit that began, the last
//     first, while its journal stands, or at a later settling the steps of the journal that it reads back whole. An
//     undo may be cut short at any point and tried again: a second try puts back only what the first did not.
//  5. Every commit first settles what earlier ones left, as a start does: each stage below "temp" but those under way
//     in this process is undone and closed. No commit begins while one is still owed, or while "temp" cannot be
//     listed, so a journal is only ever undone over the files of its own commit.
//  6. A stage is never reused, nor taken: each is made by a `mkdir` that fails on whatever is there, under the next
//     free name. A commit changes its stage only while it is still the folder that was made.
//  7. A stage is closed once its steps are all done or all undone: its journal goes first, and is checked gone, so
//     that nothing can undo the steps again, over what is written after them. What is left is garbage, removed when
//     it can be, and never read as a journal again.
//  8. A stage is set aside, as "<stage>.damaged-<n>", only for what it holds: a journal that is not one a commit
//     writes, a step that names no plain path, a replaced file that is not the stage's own, a stage that is no folder.
//     One whose journal cannot be read now, for the disk's reason or the path's, stays owed, with its journal, as does
//     one whose undo fails for the moment; however many are owed, one trace line tells them. A replaced file that
//     has become moot, its place's folder gone while the data folder can be reached, or a folder in its place, is
//     left in the stage, which is set aside with it once the rest is undone, so that the next install goes in.
//  9. Every change to the disk, of a commit, an undo or a settling, goes through the check of the held data folder.
// 10. A file that crosses to another file system is copied beside its place, under a short name of the stage's own,
//     and renamed over it, so that its place holds the old file or the whole copy whenever the process dies.

#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/Stage.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbel::platform {

using namespace stage;

namespace {

namespace fs = std::filesystem;

/// Makes a stage under the first free name: `mkdir` fails on whatever is there, so that nothing that an earlier run
/// left is taken for this one's, as it would be under this process's number again in a sandbox of its own.
File newStage(const File& dataFolder, const Check& held) {
    static std::atomic<unsigned> count = 0;
    const auto temp = dataFolder.resolvePath("temp");
    temp.createDirectory();
    while (true) {
        const auto stage = temp.resolvePath(fmt::format("{}-{}{}", getpid(), count++, STAGE_EXTENSION));
        bool made = false;
        held(stage, [&] {
            made = mkdir(stage.nativePath().c_str(), 0777) == 0;
            if (!made && errno != EEXIST) {
                fail(stage.nativePath());
            }
        });
        if (made) {
            return stage;
        }
    }
}

/// A check that throws unless the stage is still the folder that it is now. A link is never it.
std::function<void()> expectingStage(const File& stage) {
    struct stat made {};
    if (lstat(stage.nativePath().c_str(), &made) != 0) {
        fail(stage.nativePath());
    }
    return [stage, device = made.st_dev, node = made.st_ino] {
        struct stat now {};
        if (lstat(stage.nativePath().c_str(), &now) != 0) {
            fail(stage.nativePath());
        }
        if (!S_ISDIR(now.st_mode) || now.st_dev != device || now.st_ino != node) {
            throw IOError(
                fmt::format("Cannot write {}: It has been moved or replaced since it was made", stage.nativePath()));
        }
    };
}

} // namespace

StagedFiles::StagedFiles()
    : _dataFolder(fileSystem().dataFolder()),
      _held([claim = std::shared_ptr<const FileSystem::Claim>(fileSystem()._claim)](
                const File& file, const std::function<void()>& work) { FileSystem::held(claim, file, work)(); }),
      _folder(newStage(_dataFolder, _held)), _expectStage(expectingStage(_folder)) {
    const std::lock_guard lock(liveStages().mutex);
    liveStages().paths.insert(_folder.nativePath());
}

StagedFiles::~StagedFiles() {
    if (!_ended) {
        try {
            // A write that has already begun would bring its file back after the folder has gone.
            fileSystem().waitForWrites();
        } catch (const Error&) {
            // No runtime is open, so no write is either.
        }
        remove(_folder, inStage(_held));
    }
    // What is left of it is the next settling's.
    const std::lock_guard lock(liveStages().mutex);
    liveStages().paths.erase(_folder.nativePath());
}

PendingWrite StagedFiles::writeAsync(const File& destination, Bytes content, WriteCallback done) {
    auto& system = fileSystem();
    const auto& path = *_files.insert(relativePath(destination)).first;
    const auto staged = _folder.resolvePath(std::string(NEW_FILES) + path);
    // Nothing reads it before the commit, and what a kill leaves of it goes with its folder, so it is written in its
    // place at once. Only its content must be on the disk before it takes its place; its name need not be.
    // The work runs on the writer's thread, and `gated` has checked the held folder for it already.
    auto work = [staged, content = std::move(content), durable = system._durable, expectStage = _expectStage] {
        expectStage();
        if (std::error_code error; !fs::create_directories(staged.parent().nativePath(), error) && error) {
            throw IOError(fmt::format("Cannot create {}: {}", staged.parent().nativePath(), error.message()));
        }
        const Descriptor out(staged.nativePath(), O_WRONLY | O_CREAT | O_TRUNC);
        out.write(content);
        if (durable) {
            out.sync();
        }
    };
    return system.inBackground(system.gated(staged, std::move(work)), std::move(done));
}

void StagedFiles::alsoWrites(const File& file) {
    _sealed.insert(relativePath(file));
}

std::string StagedFiles::relativePath(const File& file) const {
    if (file == _dataFolder || !_dataFolder.contains(file)) {
        throw IOError(fmt::format("Cannot write {}: It lies outside {}", file.nativePath(), _dataFolder.nativePath()));
    }
    return fs::path(file.nativePath()).lexically_relative(_dataFolder.nativePath()).generic_string();
}

/// The folders to make, outermost first, then the files, then those that `seal` writes. The journal holds the path of
/// every folder to make, so a deep one takes the square of its depth: the work stops as soon as it is over its limit.
std::string StagedFiles::plan() const {
    std::vector<Step> folders;
    std::vector<Step> files;
    std::set<std::string, std::less<>> seen;
    std::size_t size = 0;
    const auto add = [&](std::vector<Step>& steps, Step::Kind kind, std::string path) {
        if ((size += path.size() + 2) > limits::STAGED_JOURNAL) {
            throw IOError(fmt::format("Cannot write {}: Its journal would hold more than {} MiB of paths",
                                      _folder.nativePath(), limits::STAGED_JOURNAL >> 20U));
        }
        if (folders.size() + files.size() == limits::STAGED_STEPS) {
            throw IOError(fmt::format("Cannot write {}: Its journal would hold more than {} steps",
                                      _folder.nativePath(), limits::STAGED_STEPS));
        }
        steps.push_back({kind, std::move(path)});
    };
    const auto addFolders = [&](std::string_view path) {
        // Once one is missing, so are those below it.
        bool missing = false;
        for (auto end = path.find('/'); end != std::string_view::npos; end = path.find('/', end + 1)) {
            const auto [folder, isNew] = seen.emplace(path.substr(0, end));
            missing = missing || (isNew && isMissing(_dataFolder.nativePath() + "/" + *folder));
            if (isNew && missing) {
                add(folders, Step::MADE_FOLDER, *folder);
            }
        }
    };
    for (const auto& path : _files) {
        addFolders(path);
        const auto place = _dataFolder.resolvePath(path).nativePath();
        const auto found = kindOf(place);
        if (found == Found::Other) {
            throw IOError(fmt::format("Cannot write {}: It is not a file", place), IOError::Reason::NotAFile);
        }
        add(files, found == Found::File ? Step::REPLACED_FILE : Step::ADDED_FILE, path);
    }
    for (const auto& path : _sealed) {
        addFolders(path);
        if (!_files.contains(path) && kindOf(_dataFolder.resolvePath(path).nativePath()) == Found::Nothing) {
            add(files, Step::ADDED_FILE, path);
        }
    }
    folders.insert(folders.end(), files.begin(), files.end());
    return journalOf(folders);
}

void StagedFiles::commit(const std::function<void()>& seal) {
    auto& system = fileSystem();
    // What an earlier commit left owed is undone first, as a start does, and nothing is written over it while it is
    // owed: its journal stands for the files of its own commit only.
    if (const auto failure = settle(_dataFolder, _held, system._durable)) {
        throw IOError(fmt::format("Cannot write {}: {}", oneLine(_folder.nativePath()), *failure));
    }
    const auto journal = _folder.resolvePath(JOURNAL);
    const auto text = plan();
    // A commit of no step has nothing to undo, and a journal is never empty.
    const auto steps = text.empty() ? std::vector<Step>() : stepsOf(text, journal);
    const auto gated =
        inStage([&](const File& file, const std::function<void()>& work) { system.gated(file, work)(); });
    const auto held = inStage(_held);
    _ended = true;
    // The steps whose changes have begun: only those are undone, those of `seal` too once it runs.
    std::size_t begun = 0;
    // Before the commit point, from the journal that stands for them. What cannot be undone now is left there, with
    // the journal, to be undone before the next commit, or at the folder's next start. A stage that is no longer the
    // folder that was made is not this commit's to touch.
    const auto undoTheBegun = [&] {
        const std::vector<Step> taken(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(begun));
        try {
            _expectStage();
        } catch (const std::exception& error) {
            if (!taken.empty()) {
                tell(fmt::format("The half-done install {} cannot be undone: {}", _folder.nativePath(), error.what()));
            }
            return;
        }
        if (const auto failure = undoAndClose(_dataFolder, _folder, taken, held, system._durable)) {
            tell(owed(_folder, *failure));
        }
    };
    try {
        if (!steps.empty()) {
            _expectStage();
            journal.write(text);
        }
        const auto changedFolders = apply(steps, gated, begun);
        if (system._durable) {
            // Before the seal, which may say that the files are all there: a marker must not outlive them.
            for (const auto& folder : changedFolders) {
                syncFolder(File(folder));
            }
        }
        begun = steps.size();
        if (seal) {
            seal();
        }
    } catch (...) {
        undoTheBegun();
        throw;
    }
    if (!steps.empty()) {
        removeJournal(gated, held, undoTheBegun);
    }
    remove(_folder, held);
}

void StagedFiles::removeJournal(const Check& gated, const Check& held, const std::function<void()>& undo) const {
    const auto removal = stage::removeJournal(_folder, gated, held, fileSystem()._durable);
    if (!removal.failure) {
        return;
    }
    if (removal.gone == false) {
        undo();
    } else if (!removal.gone) {
        tell(fmt::format("The install {} is left as it is, to be settled before the next one or at the next start, as "
                         "whether its journal is gone cannot be told: {}",
                         _folder.nativePath(), *removal.failure));
    } else {
        tell(fmt::format("The install {} is done, though the removal of its journal failed: {}", _folder.nativePath(),
                         *removal.failure));
        return;
    }
    throw IOError(*removal.failure);
}

StagedFiles::Check StagedFiles::inStage(Check check) const {
    return [check = std::move(check), expectStage = _expectStage](const File& file, const std::function<void()>& work) {
        check(file, [&] {
            expectStage();
            work();
        });
    };
}

std::set<std::string> StagedFiles::apply(const std::vector<Step>& steps, const Check& gated, std::size_t& begun) const {
    const bool durable = fileSystem()._durable;
    std::set<std::string> changedFolders;
    for (const auto& change : steps) {
        const auto place = _dataFolder.resolvePath(change.path);
        changedFolders.insert(place.parent().nativePath());
        begun = static_cast<std::size_t>(&change - steps.data()) + 1;
        if (change.kind == Step::MADE_FOLDER) {
            gated(place, [&] {
                if (mkdir(place.nativePath().c_str(), 0777) != 0) {
                    fail(place.nativePath());
                }
            });
        } else if (_files.contains(change.path)) { // else `seal` writes it
            if (change.kind == Step::REPLACED_FILE) {
                const auto old = _folder.resolvePath(std::string(OLD_FILES) + change.path);
                gated(place, [&] {
                    old.parent().createDirectory();
                    move(place, old, _folder, durable);
                });
            }
            const auto staged = _folder.resolvePath(std::string(NEW_FILES) + change.path);
            gated(place, [&] { move(staged, place, _folder, durable); });
        }
    }
    return changedFolders;
}

} // namespace zorbel::platform
