/*
 * Gives the staged commit its common steps: turning an errno into an IOError, tracing one line,
 * looking up what stands at a path, syncing a folder, and removing a stage or its journal. The
 * lookups throw when the answer is uncertain, so a failed look does not pass for a missing file.
 * The two removals run their work inside the check they are given, and turn an exception from it
 * into part of their result.
 */
#include "platform/storage/Stage.h"

#include "platform/storage/Descriptor.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/FolderTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbel::platform::stage {

FileSystem& fileSystem() {
    return Runtime::current().service<FileSystem>();
}

void fail(std::string_view path, int reason) {
    throw IOError(fmt::format("Cannot write {}: {}", path, std::generic_category().message(reason)));
}

std::string oneLine(std::string_view text) {
    std::string shown;
    for (const char character : text) {
        // A line break becomes \x0a, while bytes from 0x80 up, as in UTF-8 names, pass unchanged.
        if (const auto byte = static_cast<unsigned char>(character); byte < 0x20U || byte == 0x7FU) {
            shown += fmt::format("\\x{:02x}", byte);
        } else {
            shown += character;
        }
    }
    return shown;
}

void tell(const std::string& line) {
    try {
        trace(oneLine(line));
    } catch (const std::exception&) {
        // Nothing is lost but the line.
    }
}

bool isMissing(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        return false;
    }
    // ENOTDIR throws here too, as when a file stands where a folder on the way should be.
    if (errno != ENOENT) {
        throw IOError(fmt::format("Cannot write {}: {}", path, std::generic_category().message(errno)));
    }
    // Nothing can be made in its place: the link stands there, to a disk that is not there say.
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        throw IOError(fmt::format("Cannot write {}: It is a link that leads nowhere", path));
    }
    return true;
}

Found kindOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return Found::Nothing;
        }
        throw IOError(fmt::format("Cannot read {}: {}", path, std::generic_category().message(errno)));
    }
    // The second look overwrites the status with the target's, so a link to a folder gives Other.
    // Where it fails, as on a link loop, the link itself counts as a File.
    if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0) {
        return Found::File;
    }
    return S_ISREG(status.st_mode) ? Found::File : Found::Other;
}

void syncFolder(const File& folder) {
    Descriptor(folder.nativePath(), O_RDONLY | O_DIRECTORY).sync();
}

bool remove(const File& stage, const Check& held) {
    bool removed = false;
    try {
        held(stage, [&] { removed = FolderTree::removeAll(stage.nativePath()); });
    } catch (const std::exception&) {
        // The held folder has gone: what is left is that folder's to clear, at its next start.
    }
    return removed;
}

JournalRemoval removeJournal(const File& stage, const Check& check, const Check& held, bool durable) {
    const auto journal = stage.resolvePath(JOURNAL);
    JournalRemoval removal;
    try {
        check(journal, [&] {
            if (unlink(journal.nativePath().c_str()) != 0 && errno != ENOENT) {
                fail(journal.nativePath());
            }
            if (durable) {
                syncFolder(stage);
            }
        });
    } catch (const std::exception& error) {
        removal.failure = error.what();
    }
    // This runs even after a failure above. If the unlink worked but the sync threw, gone is true
    // and failure holds the sync's error; if held throws, gone stays empty, which is not the same
    // as false.
    try {
        held(journal, [&] {
            if (struct stat status{}; lstat(journal.nativePath().c_str(), &status) == 0) {
                removal.gone = false;
            } else if (errno == ENOENT) {
                removal.gone = true;
            } else {
                fail(journal.nativePath());
            }
        });
    } catch (const std::exception& error) {
        // An earlier failure, from the unlink or the sync, is kept over this one.
        removal.failure = removal.failure.value_or(error.what());
    }
    return removal;
}

} // namespace zorbel::platform::stage
