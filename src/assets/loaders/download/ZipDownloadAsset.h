// An archive that is downloaded and unpacked into application storage.
#pragma once

#include "assets/loaders/Asset.h"
#include "assets/loaders/download/ExtensionPacks.h"
#include "platform/core/Limits.h"
#include "platform/storage/StagedFiles.h"

namespace zorbel::platform {
class ZipArchive;
}

namespace zorbel::assets {

class Downloader;

/// How far a pack has come: in bytes while it is downloaded, then in files while it is unpacked.
class ZipEvent : public platform::EventOf<ZipEvent> {
public:
    static constexpr std::string_view ZIP_PROGRESS_EVENT = "Zip_Progress_Event";

    explicit ZipEvent(std::string extensionID, bool isDownloading = true, double bytesLoaded = 1, double bytesTotal = 1)
        : EventOf(ZIP_PROGRESS_EVENT, {.bubbles = true}), _extensionID(std::move(extensionID)),
          _isDownloading(isDownloading), _bytesLoaded(bytesLoaded), _bytesTotal(bytesTotal) {}

    [[nodiscard]] const std::string& extensionID() const { return _extensionID; }
    [[nodiscard]] bool isDownloading() const { return _isDownloading; }
    [[nodiscard]] double bytesLoaded() const { return _bytesLoaded; }
    [[nodiscard]] double bytesTotal() const { return _bytesTotal; }
    [[nodiscard]] std::string toString() const {
        return type() + ": " + _extensionID + " -> " + (_isDownloading ? "true" : "false");
    }

private:
    std::string _extensionID;
    bool _isDownloading;
    double _bytesLoaded;
    double _bytesTotal;
};

/// Sends `ZipEvent`s, and "complete" once every file is safely on disk. It has one attempt, and however that ends, the
/// temporary file is gone. The files are unpacked aside and then put in their places together with the marker, so an
/// install that fails, or is stopped or killed at any moment, leaves storage as it found it. Its events are never held.
class ZipDownloadAsset final : public Asset {
public:
    static constexpr std::size_t SIMULTANEOUS_FILE_STREAMS_NO = 10;
    static constexpr int WRITE_ATTEMPTS = 3;
    /// The most that an archive may unpack to, all its entries together, each file counted as at least a disk block.
    static constexpr std::uint64_t MAX_UNPACKED_SIZE = platform::limits::PACK_UNPACKED;
    /// The text of the "ioError" for an archive that is damaged, too large, or that would write where it must not.
    static constexpr std::string_view ZIP_ERROR = "ZIP_ERROR";

    /// `commit` runs between the last write and "complete", and may write the pack's marker. If it throws, the asset
    /// fails instead.
    ZipDownloadAsset(std::string_view id, std::string_view url, ExtensionPack pack = {},
                     std::function<void()> commit = {});
    ~ZipDownloadAsset() override;

    [[nodiscard]] const ExtensionPack& pack() const { return _pack; }

    void sleep() override {}
    void wakeup() override {}

private:
    void openLoader() override;
    void closeLoader() override;
    void onLoaded() override;

    void onDownloadProgress(platform::ProgressEvent& event);
    void onDownloadError(platform::ErrorEvent& event);
    void report(bool isDownloading, double done, double total);
    void unpack(const std::function<void()>& step);
    void writeEntry(std::size_t index, int attempt);
    void onWritten(std::size_t index, int attempt, const std::optional<std::string>& error);
    void finish();
    void discardFiles();

    ExtensionPack _pack;
    std::function<void()> _commit;
    Ref<Downloader> _downloader;
    std::optional<platform::File> _localFile;
    /// Entries wait in here for a free write, so memory does not grow with the archive.
    std::unique_ptr<platform::ZipArchive> _archive;
    std::size_t _nextEntry = 0;
    /// By the entry's index.
    std::map<std::size_t, platform::PendingWrite> _writes;
    /// What the entries have unpacked to so far.
    std::uint64_t _unpackedSize = 0;
    /// Where the entries are written until they all are.
    std::optional<platform::StagedFiles> _staging;
};

} // namespace zorbel::assets
