// Files and folders, and the few places in which the app has them.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "platform/core/Object.h"

#include <optional>
#include <string>

namespace zorbel::platform {

/// A file operation has failed. The message names the file and the reason.
class IOError : public Error {
public:
    enum class Reason {
        /// The file system refused or failed: no access, no room, too many open files and the like.
        Failed,
        /// What is in the file's place is no plain file: a folder or a FIFO, say. Nothing there is ever opened as one.
        NotAFile,
        /// The file is larger than anything of its kind should be. Nothing more than its size is read.
        TooLarge,
    };

    explicit IOError(const std::string& message, Reason reason = Reason::Failed) : Error(message), _reason(reason) {}

    [[nodiscard]] Reason reason() const { return _reason; }

private:
    Reason _reason;
};

/// Whether a read failed because the file system kept the file from the app, rather than for what is there: the
/// content may be whole, and must be left as it is.
[[nodiscard]] inline bool keptFromReading(const Error& error) {
    const auto* const failure = dynamic_cast<const IOError*>(&error);
    return failure && failure->reason() == IOError::Reason::Failed;
}

enum class FileAccess { Default, OwnerOnly };

/// Holds a write that runs in the background. Dropping it drops the callback, and the write too unless it has begun.
using PendingWrite = Ref<Object>;
/// Takes the reason when the write has failed.
using WriteCallback = std::function<void(const std::optional<std::string>& error)>;

/// The path of a file or folder, which need not exist. What fails throws an `IOError`.
/// Every write makes the folders above the file. Reads, rewrites and appends refuse, without waiting, what is in a
/// file's place but is no plain file, and leave it where it is.
class File {
public:
    /// The installed data, "app:/".
    static File applicationDirectory();
    /// "app-storage:/".
    static File applicationStorageDirectory();
    static File documentsDirectory();
    /// The app's own "home" folder.
    static File userDirectory();
    /// A new, empty file. What a killed run leaves of these is cleared away by a later one.
    static File createTempFile();

    explicit File(std::string nativePath) : _path(std::move(nativePath)) {}

    /// The file at a relative path below this folder. A path that is absolute or leads outside it is refused.
    [[nodiscard]] File resolvePath(std::string_view relativePath) const;
    /// Whether the other is this folder or lies below it.
    [[nodiscard]] bool contains(const File& other) const;
    [[nodiscard]] File parent() const;

    [[nodiscard]] const std::string& nativePath() const { return _path; }
    /// The "file:///" address.
    [[nodiscard]] std::string url() const;

    [[nodiscard]] bool exists() const;
    /// The whole file. One of more than `limit` bytes is refused, as `IOError::Reason::TooLarge`, from its size.
    [[nodiscard]] Bytes readBytes(std::size_t limit) const;
    [[nodiscard]] std::string readText(std::size_t limit) const;

    void createDirectory() const;
    /// Marks this folder as one that backup programs skip.
    void excludeFromBackup() const;
    /// A missing file is no error.
    void deleteFile() const;
    void moveTo(const File& destination) const;
    /// Moves a file that cannot be used to "<name>.damaged-<n>", under the first free number, so that its content is
    /// kept and an earlier one is never overwritten.
    void setAside() const;
    /// Removes, below this folder, what the writes of an earlier run that was killed left unfinished. Call it before
    /// this run writes there. Nothing that it finds, a folder nested deeper than a path can name or one that cannot be
    /// searched say, stops it. It follows no link, not even one in this folder's place.
    void removeUnfinishedWrites() const;

    /// Replaces the content atomically: whenever the process or the machine dies, the file is the old or the new one.
    void write(ByteView content, FileAccess access = FileAccess::Default) const;
    void write(std::string_view text, FileAccess access = FileAccess::Default) const { write(asBytes(text), access); }
    /// As `write`, for a file that is read back with `limit`: a text over it would be refused there, so it is refused
    /// here, as `IOError::Reason::TooLarge`, and the file stays as it was.
    void write(std::string_view text, std::size_t limit, FileAccess access = FileAccess::Default) const;
    /// One that fails, on a full disk say, leaves the file as it was.
    void append(ByteView content) const;
    /// Appends a line and its line feed. Should the last line be unfinished, cut short by a kill say, this one begins
    /// on a line of its own rather than joining it, so that each can still be read.
    void appendLine(std::string_view line) const;

    /// As `write` and `append`, off the main thread and in the order of the calls. The callback comes from the loop.
    [[nodiscard]] PendingWrite writeAsync(Bytes content, WriteCallback done) const;
    /// The file must exist: an append that comes too late does not bring a deleted file back.
    [[nodiscard]] PendingWrite appendAsync(Bytes content, WriteCallback done) const;

    bool operator==(const File&) const = default;

private:
    std::string _path;
};

} // namespace zorbel::platform
