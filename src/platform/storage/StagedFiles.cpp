#include "platform/storage/StagedFiles.h"

#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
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

namespace fs = std::filesystem;

/// Each commit writes aside into a folder of this extension below "temp", which holds the files that are to take their
/// places below "new", the files that they replace below "old", and the journal.
constexpr std::string_view STAGE_EXTENSION = ".staging";
constexpr std::string_view NEW_FILES = "new/";
constexpr std::string_view OLD_FILES = "old/";
/// Written whole before the commit changes anything, and deleted once it is done: while it is there, the commit may
/// have to be undone.
constexpr std::string_view JOURNAL = "journal";

FileSystem& fileSystem() {
    return Runtime::current().service<FileSystem>();
}

[[noreturn]] void fail(std::string_view path) {
    throw IOError(fmt::format("Cannot write {}: {}", path, std::generic_category().message(errno)));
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

void move(const File& from, const File& to) {
    if (rename(from.nativePath().c_str(), to.nativePath().c_str()) != 0) {
        fail(to.nativePath());
    }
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

std::vector<Step> stepsOf(std::string_view journal, const File& file) {
    std::vector<Step> steps;
    while (!journal.empty()) {
        const auto end = journal.find('\0');
        const auto kind = static_cast<Step::Kind>(journal.front());
        if (end == std::string_view::npos || end < 2 ||
            (kind != Step::MADE_FOLDER && kind != Step::REPLACED_FILE && kind != Step::ADDED_FILE)) {
            throw Error("The journal " + file.nativePath() + " is damaged");
        }
        steps.push_back({kind, std::string(journal.substr(1, end - 1))});
        journal.remove_prefix(end + 1);
    }
    return steps;
}

/// Puts back what the steps changed, the last first, as far as they came; it does not matter how far. Says whether
/// all is back as it was.
bool undo(const File& dataFolder, const File& stage, const std::vector<Step>& steps) {
    bool undone = true;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const auto place = dataFolder.resolvePath(step->path).nativePath();
        const auto old = stage.resolvePath(std::string(OLD_FILES) + step->path).nativePath();
        switch (step->kind) {
        case Step::ADDED_FILE: undone &= unlink(place.c_str()) == 0 || errno == ENOENT; break;
        case Step::REPLACED_FILE:
            undone &= kindOf(old) == Found::Nothing || rename(old.c_str(), place.c_str()) == 0;
            break;
        case Step::MADE_FOLDER:
            // One that something else has written in since is left, with what is in it.
            rmdir(place.c_str());
            break;
        }
    }
    return undone;
}

void remove(const File& stage) {
    std::error_code ignored;
    fs::remove_all(stage.nativePath(), ignored);
}

void syncFolder(const File& folder) {
    Descriptor(folder.nativePath(), O_RDONLY | O_DIRECTORY).sync();
}

File newStage(const File& dataFolder) {
    static std::atomic<unsigned> count = 0;
    return dataFolder.resolvePath(fmt::format("temp/{}-{}{}", getpid(), count++, STAGE_EXTENSION));
}

} // namespace

StagedFiles::StagedFiles() : _dataFolder(fileSystem().dataFolder()), _folder(newStage(_dataFolder)) {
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
    remove(_folder);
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
    const auto steps = stepsOf(text, journal);
    journal.write(text);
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
        step(journal, [&] { journal.deleteFile(); });
        if (system._durable) {
            syncFolder(_folder);
        }
    } catch (const Error&) {
        // What cannot be undone now is left to the next start, with the journal.
        if (undo(_dataFolder, _folder, steps)) {
            remove(_folder);
        }
        _ended = true;
        throw;
    }
    _ended = true;
    remove(_folder);
}

std::set<std::string> StagedFiles::take(const std::vector<Step>& steps, const Gate& step) const {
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
                step(place, [&] { move(place, old); });
            }
            const auto staged = _folder.resolvePath(std::string(NEW_FILES) + change.path);
            step(place, [&] { move(staged, place); });
        }
    }
    return changedFolders;
}

void StagedFiles::recover(const File& dataFolder) {
    std::vector<File> stages;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dataFolder.resolvePath("temp").nativePath(), ignored)) {
        if (entry.symlink_status(ignored).type() == fs::file_type::directory &&
            entry.path().extension() == STAGE_EXTENSION) {
            stages.emplace_back(entry.path());
        }
    }
    for (const auto& stage : stages) {
        const auto journal = stage.resolvePath(JOURNAL);
        try {
            if (!journal.exists() ||
                undo(dataFolder, stage, stepsOf(journal.readText(limits::STAGED_JOURNAL), journal))) {
                remove(stage);
            }
        } catch (const Error&) {
            // What it replaced is kept there, for whoever looks.
            try {
                stage.setAside();
            } catch (const IOError&) {
                remove(stage);
            }
        }
    }
}

} // namespace zorbel::platform
