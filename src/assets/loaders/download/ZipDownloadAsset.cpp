#include "assets/loaders/download/ZipDownloadAsset.h"

#include "assets/loaders/download/Downloader.h"
#include "foundation/logging/Logger.h"
#include "platform/codec/Zip.h"
#include "platform/render/Pixels.h"

#include <fmt/core.h>

namespace zorbel::assets {

using namespace platform;

namespace {

auto logger() {
    return foundation::LogFactory::getLogger("Asset");
}

Error tooLarge(std::string_view what) {
    return Error(fmt::format("The archive {} more than {} MiB, each file counted as at least {} KiB", what,
                             ZipDownloadAsset::MAX_UNPACKED_SIZE >> 20U, limits::DISK_BLOCK >> 10U));
}

/// What an entry takes of the disk, as far as the limit is concerned: a file takes a block however few its bytes, and
/// an entry without bytes writes nothing.
std::uint64_t onDisk(std::uint64_t size) {
    return size == 0 ? 0 : std::clamp<std::uint64_t>(size, limits::DISK_BLOCK, ZipDownloadAsset::MAX_UNPACKED_SIZE + 1);
}

/// A file over the limit of its kind would never load.
void checkSizeOfEntry(const std::string& entryName, std::uint64_t size) {
    if (size > limitOf(entryName)) {
        throw Error(fmt::format("The entry [{}] holds more than {} kB", entryName, limitOf(entryName) >> 10U));
    }
}

/// Nor would a picture that is too large in pixels, or damaged.
void checkPictureOfEntry(const std::string& entryName, ByteView bytes) {
    if (Pixels::isPngOrJpeg(bytes)) {
        try {
            std::ignore = Pixels::decode(bytes);
        } catch (const Error& error) {
            throw Error(fmt::format("The entry [{}] is no picture to show: {}", entryName, error.what()));
        }
    }
}

/// Where the archive may write: its pack's language folder, or all of storage when it is no language pack.
File folderOf(const ExtensionPack& pack) {
    auto storage = File::applicationStorageDirectory();
    if (pack.id.empty()) {
        return storage;
    }
    const auto languages = storage.resolvePath(ExtensionPack::LANGUAGE_FOLDERS);
    auto folder = languages.resolvePath(pack.lang);
    if (folder.parent() != languages) {
        throw Error("The pack [" + pack.id + "] has no language folder of its own: [" + pack.lang + "]");
    }
    return folder;
}

/// Whether the name's last step is a folder: "x/", "x//", "x/." and "x/.." all name one.
bool namesFolder(std::string_view entryName) {
    const auto last = entryName.substr(entryName.rfind('/') + 1);
    return last.empty() || last == "." || last == "..";
}

/// Throws when the entry would lie outside its pack's folder, or pass for the marker of an installed pack. An entry
/// that carries bytes is a file whatever its name, so one named like a folder is refused. Only an empty folder entry
/// writes nothing, so it need only lie inside storage.
File destinationOf(const ExtensionPack& pack, const std::string& entryName, bool carriesBytes) {
    const auto storage = File::applicationStorageDirectory();
    auto file = [&] {
        try {
            return storage.resolvePath(entryName);
        } catch (const IOError&) {
            // The name is at fault, not the disk.
            throw Error("The entry [" + entryName + "] lies outside " + storage.nativePath());
        }
    }();
    const bool namesMarker =
        file.nativePath().find(ExtensionPack::MARKER_EXTENSION, storage.nativePath().size()) != std::string::npos;
    if (namesMarker) {
        throw Error("The entry [" + entryName + "] is named like a marker file");
    }
    const bool isFolder = namesFolder(entryName);
    if (isFolder && carriesBytes) {
        throw Error("The entry [" + entryName + "] is named like a folder but carries bytes");
    }
    const auto folder = folderOf(pack);
    if (!isFolder && (file == folder || !folder.contains(file))) {
        throw Error("The entry [" + entryName + "] lies outside " + folder.nativePath());
    }
    return file;
}

/// A pack's files and the folders that they lie in, below storage, each once, as the install makes them: each takes a
/// step of its journal, so together they count against the pack's entries. In time linear in the names.
class FilesAndFolders {
public:
    void add(const File& storage, const File& file) {
        const auto path = std::string_view(file.nativePath()).substr(storage.nativePath().size() + 1);
        std::size_t folder = 0;
        for (auto end = path.find('/'), start = std::size_t{0}; end != std::string_view::npos;
             start = end + 1, end = path.find('/', start)) {
            folder = _folders.try_emplace({folder, std::string(path.substr(start, end - start))}, _folders.size() + 1)
                         .first->second;
        }
        ++_files;
        if (_files + _folders.size() > limits::PACK_ENTRIES) {
            throw Error(
                fmt::format("The archive has more than {} files and folders that they lie in", limits::PACK_ENTRIES));
        }
    }

private:
    /// By the folder above, 0 for storage, and the name: a number of its own.
    std::map<std::pair<std::size_t, std::string>, std::size_t> _folders;
    std::size_t _files = 0;
};

} // namespace

ZipDownloadAsset::ZipDownloadAsset(std::string_view id, std::string_view url, ExtensionPack pack,
                                   std::function<void()> commit)
    : Asset(TYPE_ZIP_DOWN, id, url), _pack(std::move(pack)), _commit(std::move(commit)) {}

ZipDownloadAsset::~ZipDownloadAsset() {
    discardFiles();
}

void ZipDownloadAsset::openLoader() {
    logger()->info("Started loading zip asset[{}]", id());
    _localFile = File::createTempFile();
    _downloader = create<Downloader>();
    _downloader->addEventListener(ProgressEvent::PROGRESS, this, &ZipDownloadAsset::onDownloadProgress);
    _downloader->addEventListener(DownloadEvent::DOWNLOAD_COMPLETE, this, &ZipDownloadAsset::onLoaded);
    _downloader->addEventListener(ErrorEvent::IO_ERROR, this, &ZipDownloadAsset::onDownloadError);
    _downloader->download(url(), *_localFile);
}

void ZipDownloadAsset::closeLoader() {
    if (const auto downloader = std::exchange(_downloader, nullptr)) {
        downloader->removeEventListeners(this);
        downloader->destroy();
    }
    discardFiles();
}

void ZipDownloadAsset::onLoaded() {
    _downloader.reset();
    unpack([this] {
        _archive = std::make_unique<ZipArchive>(_localFile.value());
        // All names and sizes are checked first, so that a hostile archive leaves nothing at all behind.
        std::uint64_t size = 0;
        FilesAndFolders filesAndFolders;
        for (std::size_t index = 0; index < _archive->entryCount(); ++index) {
            const auto entrySize = _archive->entrySize(index);
            const auto destination = destinationOf(_pack, _archive->entryName(index), entrySize > 0);
            if (!namesFolder(_archive->entryName(index))) {
                filesAndFolders.add(File::applicationStorageDirectory(), destination);
            }
            checkSizeOfEntry(_archive->entryName(index), entrySize);
            if ((size += onDisk(entrySize)) > MAX_UNPACKED_SIZE) {
                throw tooLarge("claims to unpack to");
            }
        }
        _nextEntry = 0;
        _unpackedSize = 0;
        _staging.emplace();
        if (!_pack.id.empty()) {
            _staging->alsoWrites(_pack.marker());
        }
    });
}

void ZipDownloadAsset::onDownloadProgress(ProgressEvent& event) {
    report(true, event.bytesLoaded(), event.bytesTotal());
}

void ZipDownloadAsset::onDownloadError(ErrorEvent& event) {
    fail(event.text());
}

void ZipDownloadAsset::report(bool isDownloading, double done, double total) {
    reportProgress(done, total);
    if (status() == STATUS_LOADING) {
        send(ZipEvent(_pack.id, isDownloading, done, total));
    }
}

/// Takes a step that reads the archive, fills the free writes, and ends the load when there is no more to do.
void ZipDownloadAsset::unpack(const std::function<void()>& step) {
    try {
        step();
        while (_writes.size() < SIMULTANEOUS_FILE_STREAMS_NO && _nextEntry < _archive->entryCount()) {
            writeEntry(_nextEntry++, 1);
        }
    } catch (const Error& error) {
        // The disk's failure, setting the files aside say, is no fault of the archive and says its own reason.
        if (keptFromReading(error)) {
            fail(error.what());
        } else {
            logger()->error("Refused zip asset[{}]: {}", id(), error.what());
            fail(std::string(ZIP_ERROR));
        }
        return;
    }
    report(false, static_cast<double>(_nextEntry - _writes.size()), static_cast<double>(_archive->entryCount()));
    if (_archive && _writes.empty()) {
        finish();
    }
}

void ZipDownloadAsset::writeEntry(std::size_t index, int attempt) {
    auto bytes = _archive->read(index);
    if (bytes.empty()) {
        return;
    }
    // The directory's sizes were checked, but only the bytes themselves tell the truth.
    if (attempt == 1 && (_unpackedSize += onDisk(bytes.size())) > MAX_UNPACKED_SIZE) {
        throw tooLarge("unpacks to");
    }
    // A size of nothing in the directory may hide bytes, so the name is checked again for what was read.
    const auto destination = destinationOf(_pack, _archive->entryName(index), true);
    checkSizeOfEntry(_archive->entryName(index), bytes.size());
    checkPictureOfEntry(_archive->entryName(index), bytes);
    const auto done = [index, attempt](ZipDownloadAsset& self, const std::optional<std::string>& error) {
        self.onWritten(index, attempt, error);
    };
    _writes[index] = _staging->writeAsync(destination, std::move(bytes), weakCallback(this, done));
}

void ZipDownloadAsset::onWritten(std::size_t index, int attempt, const std::optional<std::string>& error) {
    if (!error) {
        unpack([&] { _writes.erase(index); });
    } else if (attempt < WRITE_ATTEMPTS) {
        unpack([&] { writeEntry(index, attempt + 1); });
    } else {
        fail(*error);
    }
}

void ZipDownloadAsset::finish() {
    try {
        _staging->commit(_commit);
    } catch (const Error& error) {
        fail(error.what());
        return;
    }
    logger()->info("Finished loading zip asset[{}]", id());
    complete({});
}

void ZipDownloadAsset::discardFiles() {
    _writes.clear();
    _staging.reset();
    _archive.reset();
    try {
        if (const auto file = std::exchange(_localFile, std::nullopt)) {
            file->deleteFile();
        }
    } catch (const IOError&) {
        // The next run clears away what is left in the temporary folder.
    }
}

} // namespace zorbel::assets
