#include "platform/storage/StagedFiles.h"

#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/FolderTree.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <mutex>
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

/// The text on one line: a name from the disk may hold any byte but "/" and the zero byte, a line break too.
std::string oneLine(std::string_view text) {
    std::string shown;
    for (const char character : text) {
        if (const auto byte = static_cast<unsigned char>(character); byte < 0x20U || byte == 0x7FU) {
            shown += fmt::format("\\x{:02x}", byte);
        } else {
            shown += character;
        }
    }
    return shown;
}

/// A line in the trace, if there is one to take it: at a start it may be too early for anything else.
void tell(const std::string& line) {
    try {
        trace(oneLine(line));
    } catch (const std::exception&) {
        // Nothing is lost but the line.
    }
}

enum class Found { Nothing, File, Other };

/// Whether nothing is at the path, as the writes go there, through links. What cannot be looked up, as behind a link
/// loop, is not taken for missing.
bool isMissing(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        return false;
    }
    if (errno != ENOENT) {
        throw IOError(fmt::format("Cannot write {}: {}", path, std::generic_category().message(errno)));
    }
    return true;
}

/// A link that leads nowhere is moved aside and back as a file would be. What cannot be looked up, through a link loop
/// or a folder that cannot be searched say, is not taken for missing.
Found kindOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return Found::Nothing;
        }
        throw IOError(fmt::format("Cannot read {}: {}", path, std::generic_category().message(errno)));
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
        if (number > limits::STAGED_STEPS) {
            throw Error(fmt::format("The journal {} is damaged: it holds more than the {} steps that a commit may have",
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

/// Whether the two hold the same: files of the same bytes, or links to the same place. When that cannot be told, not.
bool sameContent(const File& one, const File& other) {
    struct stat first {};
    struct stat second {};
    if (lstat(one.nativePath().c_str(), &first) != 0 || lstat(other.nativePath().c_str(), &second) != 0 ||
        (first.st_mode & S_IFMT) != (second.st_mode & S_IFMT)) {
        return false;
    }
    if (S_ISLNK(first.st_mode)) {
        std::error_code error;
        std::error_code otherError;
        const auto target = fs::read_symlink(one.nativePath(), error);
        return target == fs::read_symlink(other.nativePath(), otherError) && !error && !otherError;
    }
    if (!S_ISREG(first.st_mode) || first.st_size != second.st_size) {
        return false;
    }
    try {
        const Descriptor in(one.nativePath());
        const Descriptor out(other.nativePath());
        for (Bytes piece, otherPiece; in.read(piece, COPIED_AT_ONCE) > 0; piece.clear(), otherPiece.clear()) {
            if (out.read(otherPiece, piece.size()) != piece.size() || piece != otherPiece) {
                return false;
            }
        }
        return true;
    } catch (const IOError&) {
        return false;
    }
}

/// Puts the file that a step replaced back in its place from the stage. A copy that crossed to another file system
/// is put back only where the place does not hold it still, as it does when the commit failed before it replaced it:
/// the copy would need room that may not be there. The stage's copy goes once it is back, so a second try finds it
/// done.
void putBack(const File& old, const File& place, const File& stage, bool durable) {
    if (rename(old.nativePath().c_str(), place.nativePath().c_str()) == 0) {
        return;
    }
    if (errno != EXDEV) {
        fail(place.nativePath());
    }
    if (!sameContent(old, place)) {
        copyAcross(old, place, partBeside(place, stage), durable);
    }
    unlink(old.nativePath().c_str()); // should it stay, the next try finds the place as it holds it
}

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

/// Puts back what the steps changed, the last first, as far as they came; it does not matter how far, and a second
/// try puts back only what the first did not. Each change goes through `held`. Gives the first reason why something
/// could not be put back, if any.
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

/// Removes the stage and all in it, links and not what they lead to. Says whether it has gone.
bool remove(const File& stage, const Gate& held) {
    bool removed = false;
    try {
        held(stage, [&] { removed = FolderTree::removeAll(stage.nativePath()); });
    } catch (const std::exception&) {
        // The held folder has gone: what is left is that folder's to clear, at its next start.
    }
    return removed;
}

/// Once every step of the stage is done or undone: its journal goes first, and for good, so that nothing can undo
/// the steps again, over what is written after them. Then what is left of the stage is only garbage, to be removed
/// when it can be. Gives the reason why the journal could not go, if it could not.
std::optional<std::string> closeStage(const File& stage, const Gate& held, bool durable) {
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

/// Puts back what the steps changed and then closes the stage. Gives the reason why its undo is still owed, if it is.
std::optional<std::string> undoAndClose(const File& dataFolder, const File& stage, const std::vector<Step>& steps,
                                        const Gate& held, bool durable) {
    auto failure = undo(dataFolder, stage, steps, held, durable);
    return failure ? failure : closeStage(stage, held, durable);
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

/// Why a stage's undo is still owed: it is kept with its journal, to be tried again before any commit, and at the
/// next start.
std::string owed(const File& stage, const std::string& reason) {
    return oneLine(fmt::format("The half-done install {} cannot be undone yet, and is kept to be undone later: {}",
                               stage.nativePath(), reason));
}

/// Undoes what the commit that the stage holds left half done, if all of its journal is sound. Gives the reason why
/// its undo is still owed, if it is.
std::optional<std::string> recoverStage(const File& dataFolder, const File& stage, const Gate& held, bool durable) {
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

/// The stages of the commits that are under way in this process, by path: no settling of the others touches them.
struct LiveStages {
    std::mutex mutex;
    std::set<std::string, std::less<>> paths;
};

LiveStages& liveStages() {
    static LiveStages stages;
    return stages;
}

/// Settles every stage below the data folder's "temp" but those under way: each is undone and removed, or set aside
/// when its journal cannot be read. Gives the first reason why an undo is still owed, or why the stages could not be
/// looked for; nothing newer may then be written over them. It never throws.
std::optional<std::string> settle(const File& dataFolder, const Gate& held, bool durable) {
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
    const auto step = [&](const File& file, const std::function<void()>& work) { system.gated(file, work)(); };
    // The steps whose changes have begun: only those are undone, those of `seal` too once it runs.
    std::size_t begun = 0;
    try {
        const auto changedFolders = take(steps, step, begun);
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
            step(journal, [&] { journal.deleteFile(); });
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

std::set<std::string> StagedFiles::take(const std::vector<Step>& steps, const Gate& step, std::size_t& begun) const {
    const bool durable = fileSystem()._durable;
    std::set<std::string> changedFolders;
    for (const auto& change : steps) {
        const auto place = _dataFolder.resolvePath(change.path);
        changedFolders.insert(place.parent().nativePath());
        begun = static_cast<std::size_t>(&change - steps.data()) + 1;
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
    // What cannot be undone now is told, and kept for the next try.
    std::ignore = settle(system.dataFolder(), held, system._durable);
}

} // namespace zorbel::platform
