// Where the app's folders lie, and the one road by which it writes to the disk.
#pragma once

#include "platform/core/Runtime.h"
#include "platform/storage/File.h"

namespace zorbel::platform {

/// Install one in the runtime before any `File` is used: `runtime.install(create<FileSystem>(options))`.
/// It holds the data folder for as long as it lives, so that a second copy of the app cannot undo this one's writes.
/// It writes only into the folder it holds: once the data folder's path names another folder, or none, every change to
/// the disk fails for the rest of the run, as a refused write does, and one trace line says why.
class FileSystem final : public LoopClient {
public:
    struct Options {
        /// The installed data.
        std::string appFolder;
        /// Everything that the app writes lies below this one.
        std::string dataFolder;
        /// Whether a replaced file is synced to the disk before it takes the old one's place.
        bool durable = true;
    };

    /// Asked, on the main thread, before every write. Returning false fails the write as a full disk would.
    using WriteGate = std::function<bool(const File&)>;

    /// "$XDG_DATA_HOME/<name>", or its default below the user's home: $HOME, or the account's home in the user database
    /// when that is not an absolute path. Throws an `IOError` when neither is one.
    static std::string defaultDataFolder(std::string_view name);

    /// Opens /dev/null on whichever of standard input, output and error is closed, as some launchers leave them. Else
    /// the next file opened, or the display's connection, would take its number, and the trace would be written into
    /// it. Call it before anything else is opened.
    static void fillClosedStandardStreams();

    /// Makes the data folder if need be. Throws an `IOError` that names it when it cannot be written, or when another
    /// copy of the app holds it.
    explicit FileSystem(const Options& options);
    ~FileSystem() override;

    [[nodiscard]] const File& appFolder() const { return _appFolder; }
    [[nodiscard]] const File& dataFolder() const { return _dataFolder; }

    void setWriteGate(WriteGate gate) { _gate = std::move(gate); }
    /// Blocks until the background writes are done. Their callbacks come with the next turn.
    void waitForWrites();

    void poll() override;

private:
    friend class File;
    friend class StagedFiles;
    class Claim;
    class Writer;
    using Work = std::function<void()>;

    void onCreate() override;
    /// The work, `held`, or work that fails when the gate is shut.
    [[nodiscard]] Work gated(const File& file, Work work) const;
    /// Work that first makes sure, on the thread that does it, that the data folder is still the one held.
    [[nodiscard]] Work held(const File& file, Work work) const;
    /// As `held`, for what may outlive this object: the claim goes with the work.
    [[nodiscard]] static Work held(std::shared_ptr<const Claim> claim, const File& file, Work work);
    [[nodiscard]] PendingWrite inBackground(Work work, WriteCallback done);

    File _appFolder;
    File _dataFolder;
    /// Shared with the background writes, which check it.
    std::shared_ptr<Claim> _claim;
    bool _durable;
    WriteGate _gate;
    std::unique_ptr<Writer> _writer;
};

} // namespace zorbel::platform
