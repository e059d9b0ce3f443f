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

File newStage(const File& dataFolder) {
    static std::atomic<unsigned> count = 0;
    return dataFolder.resolvePath(fmt::format("temp/{}-{}{}", getpid(), count++, STAGE_EXTENSION));
}

} // namespace

StagedFiles::StagedFiles()
    : _dataFolder(fileSystem().dataFolder()), _folder(newStage(_dataFolder)),
      _held([claim = std::shared_ptr<const FileSystem::Claim>(fileSystem()._claim)](
                const File& file, const std::function<void()>& work) { FileSystem::held(claim, file, work)(); }) {
    _folder.createDirectory();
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
        remove(_folder, _held);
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
    auto work = [staged, content = std::move(content), durable = system._durable] {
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
    if (!steps.empty()) {
        journal.write(text);
    }
    const Check gated = [&](const File& file, const std::function<void()>& work) { system.gated(file, work)(); };
    // The steps whose changes have begun: only those are undone, those of `seal` too once it runs.
    std::size_t begun = 0;
    try {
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
        // The moment from which the commit is done.
        if (!steps.empty()) {
            gated(journal, [&] { journal.deleteFile(); });
        }
        if (system._durable) {
            syncFolder(_folder);
        }
    } catch (...) {
        // Inside the folder that this copy holds alone. What cannot be undone there now is left, with the journal, to
        // be undone before the next commit, or at the folder's next start.
        const std::vector<Step> taken(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(begun));
        if (const auto failure = undoAndClose(_dataFolder, _folder, taken, _held, system._durable)) {
            tell(owed(_folder, *failure));
        }
        _ended = true;
        throw;
    }
    _ended = true;
    remove(_folder, _held);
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
                old.parent().createDirectory();
                gated(place, [&] { move(place, old, _folder, durable); });
            }
            const auto staged = _folder.resolvePath(std::string(NEW_FILES) + change.path);
            gated(place, [&] { move(staged, place, _folder, durable); });
        }
    }
    return changedFolders;
}

} // namespace zorbel::platform
