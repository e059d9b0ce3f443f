#include "platform/storage/StagedFiles.h"

#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zorbel::platform {

/// A step of the commit, in the journal as its kind's letter, the path relative to the data folder, and a zero byte,
/// which no path holds.
struct StagedFiles::Step {
    enum Kind : char { MADE_FOLDER = 'D', REPLACED_FILE = 'R', ADDED_FILE = 'A' };
    Kind kind;
    std::string path;
};

namespace {

using Step = StagedFiles::Step;
/// Runs the work of a step that changes the file, or fails it.
using Gate = std::function<void(const File& file, const std::function<void()>& work)>;

namespace fs = std::filesystem;

/// Each commit writes aside into a folder of this extension below "temp", which holds the files that are to take their
/// places below "new", the files that they replace below "old", and the journal.
constexpr std::string_view STAGE_EXTENSION = ".staging";
constexpr std::string_view NEW_FILES = "new/";
constexpr std::string_view OLD_FILES = "old/";
/// Written whole before the commit changes anything, and deleted once it is done: while it is there, the commit may
/// have to be undone.
constexpr std::string_view JOURNAL = "journal";
/// What a file is copied in, from one file system to another, at a time.
constexpr std::size_t COPIED_AT_ONCE = std::size_t{1} << 20U;

FileSystem& fileSystem() {
    return Runtime::current().service<FileSystem>();
}

[[noreturn]] void fail(std::string_view path, int reason = errno) {
    throw IOError(fmt::format("Cannot write {}: {}", path, std::generic_category().message(reason)));
}

/// A line in the trace, if there is one to take it: at a start it may be too early for anything else.
void tell(const std::string& line) {
    try {
        trace(line);
    } catch (const std::exception&) {
        // Nothing is lost but the line.
    }
}

enum class Found { Nothing, File, Other };

/// A link that leads nowhere is moved aside and back as a file would be.
Found kindOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return Found::Nothing;
    }
    if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0) {
        return Found::File;
    }
    return S_ISREG(status.st_mode) ? Found::File : Found::Other;
}

/// Where a file that crosses to another file system is copied before it is renamed over its destination: beside it,
/// under the name of an unfinished write of the stage's process. The next start clears such a name away, where
/// `File::removeUnfinishedWrites` does not look too, below a link: the undo of each step of a journal removes it.
File partBeside(const File& destination, const File& stage) {
    return File(fmt::format("{}.{}.part", destination.nativePath(), fs::path(stage.nativePath()).stem().string()));
}

void syncFolder(const File& folder) {
    Descriptor(folder.nativePath(), O_RDONLY | O_DIRECTORY).sync();
}

/// Copies the file, or the link itself, to the part file and renames that over the destination: whenever the process
/// dies, the destination is as it was or the whole copy. The source stays.
void copyAcross(const File& from, const File& to, const File& part, bool durable) {
    struct stat status {};
    if (lstat(from.nativePath().c_str(), &status) != 0) {
        fail(to.nativePath());
    }
    unlink(part.nativePath().c_str()); // what a killed run left
    try {
        if (S_ISLNK(status.st_mode)) {
            std::error_code error;
            const auto target = fs::read_symlink(from.nativePath(), error);
            if (!error) {
                fs::create_symlink(target, part.nativePath(), error);
            }
            if (error) {
                fail(to.nativePath(), error.value());
            }
        } else {
            const Descriptor in(from.nativePath());
            const Descriptor out(part.nativePath(), O_WRONLY | O_CREAT | O_EXCL, status.st_mode & 07777U);
            Bytes piece;
            while (in.read(piece, COPIED_AT_ONCE) > 0) {
                out.write(piece);
                piece.clear();
            }
            if (durable) {
                out.sync();
            }
        }
        if (rename(part.nativePath().c_str(), to.nativePath().c_str()) != 0) {
            fail(to.nativePath());
        }
    } catch (...) {
        unlink(part.nativePath().c_str());
        throw;
    }
    if (durable) {
        // The copy must be there before the next step counts on it: the undo on the copy of a replaced file, say.
        syncFolder(to.parent());
    }
}

/// A rename, as fast as one, or a copy where the two lie on different file systems: the destination is then replaced
/// by a whole copy, and the source stays, in the stage, which goes as a whole.
void move(const File& from, const File& to, const File& stage, bool durable) {
    if (rename(from.nativePath().c_str(), to.nativePath().c_str()) == 0) {
        return;
    }
    if (errno != EXDEV) {
        fail(to.nativePath());
    }
    copyAcross(from, to, partBeside(to, stage), durable);
}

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

/// The whole journal, or a refusal that says what is wrong with it: no step is taken from one that is not sound.
std::vector<Step> stepsOf(std::string_view journal, const File& file) {
    const auto damaged = [&](std::size_t step, std::string_view reason) {
        return Error(fmt::format("The journal {} is damaged: its step {} {}", file.nativePath(), step, reason));
    };
    if (journal.empty()) {
        throw Error(fmt::format("The journal {} is damaged: it holds no step", file.nativePath()));
    }
    std::vector<Step> steps;
    while (!journal.empty()) {
        const auto number = steps.size() + 1;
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
        steps.push_back({kind, std::string(path)});
        journal.remove_prefix(end + 1);
    }
    return steps;
}

/// The journal of a stage, and what it holds: nothing when there is none, as the commit has ended or never begun.
/// Throws when the journal, or what a step would put back, cannot be read or is not what a commit leaves.
std::optional<std::vector<Step>> readJournal(const File& stage) {
    const auto journal = stage.resolvePath(JOURNAL);
    struct stat status {};
    if (lstat(journal.nativePath().c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw IOError(fmt::format("Cannot read {}: {}", journal.nativePath(), std::generic_category().message(errno)));
    }
    if (!S_ISREG(status.st_mode)) {
        throw IOError(fmt::format("Cannot read {}: It is not a file", journal.nativePath()), IOError::Reason::NotAFile);
    }
    auto steps = stepsOf(journal.readText(limits::STAGED_JOURNAL), journal);
    // A replaced file is put back from the stage, which holds it in folders of its own: a link among them would put
    // back, and so take away, a file from elsewhere.
    const auto old = fs::canonical(stage.nativePath()) / OLD_FILES;
    for (const auto& step : steps) {
        const auto kept = stage.resolvePath(std::string(OLD_FILES) + step.path);
        if (step.kind != Step::REPLACED_FILE || kindOf(kept.nativePath()) == Found::Nothing) {
            continue;
        }
        struct stat keptStatus {};
        std::error_code error;
        const auto folder = fs::canonical(kept.parent().nativePath(), error);
        if (error || lstat(kept.nativePath().c_str(), &keptStatus) != 0 ||
            !(S_ISREG(keptStatus.st_mode) || S_ISLNK(keptStatus.st_mode)) ||
            folder != (old / step.path).parent_path()) {
            throw Error(fmt::format("The journal {} is damaged: what its step {} replaced, {}, is no file of its own",
                                    journal.nativePath(), &step - steps.data() + 1, kept.nativePath()));
        }
    }
    return steps;
}

/// Puts back what the steps changed, the last first, as far as they came; it does not matter how far. Each change goes
/// through `held`. Gives the first reason why something could not be put back, if any.
std::optional<std::string> undo(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                const Gate& held, bool durable) {
    std::optional<std::string> failure;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const auto place = dataFolder.resolvePath(step->path);
        const auto& path = place.nativePath();
        try {
            held(place, [&] {
                if (step->kind == Step::MADE_FOLDER) {
                    // One that something else has written in since is left, with what is in it.
                    rmdir(path.c_str());
                    return;
                }
                // What a copy to another file system left beside the place. No folder is removed so.
                unlink(partBeside(place, stage).nativePath().c_str());
                if (step->kind == Step::ADDED_FILE) {
                    struct stat status {};
                    // A folder that something else has made in its place since is left, with what is in it.
                    const bool isFolder = lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
                    if (!isFolder && unlink(path.c_str()) != 0 && errno != ENOENT) {
                        fail(path);
                    }
                } else if (const auto old = stage.resolvePath(std::string(OLD_FILES) + step->path);
                           kindOf(old.nativePath()) != Found::Nothing) {
                    move(old, place, stage, durable);
                }
            });
        } catch (const std::exception& error) {
            failure = failure.value_or(error.what());
        }
    }
    return failure;
}

/// Removes the stage and all in it, links and not what they lead to. Says whether it has gone.
bool remove(const File& stage, const Gate& held) {
    bool removed = false;
    try {
        held(stage, [&] {
            std::error_code error;
            fs::remove_all(stage.nativePath(), error);
            removed = !error;
        });
    } catch (const std::exception&) {
        // The held folder has gone: what is left is that folder's to clear, at its next start.
    }
    return removed;
}

/// Moves what is in the stage's place, whatever it is, to "<stage>.damaged-<n>", under the first free number, where no
/// start looks for a stage again; or removes it when it cannot be moved. One trace line names it.
void setAside(const File& stage, const std::string& reason, const Gate& held) {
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
            tell(
                fmt::format("The half-done install {} of an earlier run is set aside as {}, as it cannot be undone: {}",
                            stage.nativePath(), aside.nativePath(), reason));
            return;
        }
    } catch (const std::exception& error) {
        const bool removed = remove(stage, held);
        tell(fmt::format("The half-done install {} of an earlier run {}, as it cannot be undone: {}; nor set aside: {}",
                         stage.nativePath(), removed ? "is removed" : "is left as it is", reason, error.what()));
    }
}

/// Undoes what a killed run left of the commit that the stage holds, if all of its journal is sound.
void recoverStage(const File& dataFolder, const File& stage, const Gate& held, bool durable) {
    struct stat status {};
    if (lstat(stage.nativePath().c_str(), &status) != 0) {
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        setAside(stage, fmt::format("{} is not a folder", stage.nativePath()), held);
        return;
    }
    std::optional<std::vector<Step>> steps;
    try {
        steps = readJournal(stage);
    } catch (const std::exception& error) {
        // What it replaced is kept there, for whoever looks.
        setAside(stage, error.what(), held);
        return;
    }
    // Without a journal, the commit has ended or never begun.
    if (const auto failure = steps ? undo(dataFolder, stage, *steps, held, durable) : std::nullopt) {
        setAside(stage, *failure, held);
    } else {
        remove(stage, held);
    }
}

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
}

StagedFiles::~StagedFiles() {
    if (_ended) {
        return;
    }
    try {
        // A write that has already begun would bring its file back after the folder has gone.
        fileSystem().waitForWrites();
    } catch (const Error&) {
        // No runtime is open, so no write is either.
    }
    remove(_folder, _held);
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
        steps.push_back({kind, std::move(path)});
    };
    const auto addFolders = [&](std::string_view path) {
        // Once one is missing, so are those below it.
        bool missing = false;
        for (auto end = path.find('/'); end != std::string_view::npos; end = path.find('/', end + 1)) {
            const auto [folder, isNew] = seen.emplace(path.substr(0, end));
            missing = missing || (isNew && !File(_dataFolder.nativePath() + "/" + *folder).exists());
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
    const auto journal = _folder.resolvePath(JOURNAL);
    const auto text = plan();
    // A commit of no step has nothing to undo, and a journal is never empty.
    const auto steps = text.empty() ? std::vector<Step>() : stepsOf(text, journal);
    if (!steps.empty()) {
        journal.write(text);
    }
    const auto step = [&](const File& file, const std::function<void()>& work) { system.gated(file, work)(); };
    try {
        const auto changedFolders = take(steps, step);
        if (system._durable) {
            // Before the seal, which may say that the files are all there: a marker must not outlive them.
            for (const auto& folder : changedFolders) {
                syncFolder(File(folder));
            }
        }
        if (seal) {
            seal();
        }
        // The moment from which the commit is done.
        if (!steps.empty()) {
            step(journal, [&] { journal.deleteFile(); });
        }
        if (system._durable) {
            syncFolder(_folder);
        }
    } catch (...) {
        // Inside the folder that this copy holds alone. What cannot be undone there now is left to its next start,
        // with the journal.
        if (!undo(_dataFolder, _folder, steps, _held, system._durable)) {
            remove(_folder, _held);
        }
        _ended = true;
        throw;
    }
    _ended = true;
    remove(_folder, _held);
}

std::set<std::string> StagedFiles::take(const std::vector<Step>& steps, const Gate& step) const {
    const bool durable = fileSystem()._durable;
    std::set<std::string> changedFolders;
    for (const auto& change : steps) {
        const auto place = _dataFolder.resolvePath(change.path);
        changedFolders.insert(place.parent().nativePath());
        if (change.kind == Step::MADE_FOLDER) {
            step(place, [&] {
                if (mkdir(place.nativePath().c_str(), 0777) != 0) {
                    fail(place.nativePath());
                }
            });
        } else if (_files.contains(change.path)) { // else `seal` writes it
            if (change.kind == Step::REPLACED_FILE) {
                const auto old = _folder.resolvePath(std::string(OLD_FILES) + change.path);
                old.parent().createDirectory();
                step(place, [&] { move(place, old, _folder, durable); });
            }
            const auto staged = _folder.resolvePath(std::string(NEW_FILES) + change.path);
            step(place, [&] { move(staged, place, _folder, durable); });
        }
    }
    return changedFolders;
}

void StagedFiles::recover(const FileSystem& system) {
    const Gate held = [&system](const File& file, const std::function<void()>& work) { system.held(file, work)(); };
    std::vector<File> stages;
    try {
        std::error_code error;
        const auto temp = system.dataFolder().resolvePath("temp").nativePath();
        for (fs::directory_iterator entry(temp, error), end; !error && entry != end; entry.increment(error)) {
            if (entry->path().extension() == STAGE_EXTENSION) {
                stages.emplace_back(entry->path());
            }
        }
    } catch (const std::exception& error) {
        tell(fmt::format("The half-done installs of an earlier run cannot be looked for: {}", error.what()));
    }
    for (const auto& stage : stages) {
        try {
            recoverStage(system.dataFolder(), stage, held, system._durable);
        } catch (const std::exception& error) {
            tell(fmt::format("The half-done install {} of an earlier run cannot be undone: {}", stage.nativePath(),
                             error.what()));
        }
    }
}

} // namespace zorbel::platform
