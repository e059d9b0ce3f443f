#include "platform/codec/Zip.h"

#include "platform/storage/Descriptor.h"

#include <fmt/core.h>
#include <optional>
#include <zip.h>

namespace zorbel::platform {
namespace {

constexpr std::size_t CHUNK = std::size_t{64} << 10U;

// The records at the end of an archive that give its directory.
constexpr std::string_view END_RECORD = "PK\5\6";
constexpr std::size_t END_RECORD_SIZE = 22;
constexpr std::string_view LOCATOR64 = "PK\6\7";
constexpr std::size_t LOCATOR64_SIZE = 20;
constexpr std::string_view END_RECORD64 = "PK\6\6";
constexpr std::size_t END_RECORD64_SIZE = 56;
/// The end record lies within this much of the end, as its comment is shorter than 64 KiB.
constexpr std::size_t TAIL = limits::KiB * 64 + END_RECORD_SIZE + LOCATOR64_SIZE;
/// An entry of the directory, as far as its name.
constexpr std::string_view DIRECTORY_ENTRY = "PK\1\2";
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 46;

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t index = size; index-- > 0;) {
        value = (value << 8U) | static_cast<std::uint8_t>(bytes[at + index]);
    }
    return value;
}

/// At most `length` bytes from `offset`; fewer where the source ends or cannot be read.
std::string readAt(zip_source_t* source, std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    const auto got = offset <= INT64_MAX && zip_source_seek(source, static_cast<zip_int64_t>(offset), SEEK_SET) == 0
                         ? zip_source_read(source, bytes.data(), length)
                         : -1;
    bytes.resize(static_cast<std::size_t>(std::max<zip_int64_t>(got, 0)));
    return bytes;
}

/// What the library takes of the directory that an end record gives.
struct Directory {
    /// The entries that it makes room for at once.
    std::uint64_t entries = 0;
    /// Where it then reads entries for as long as the bytes hold them, past that count too: the old record's count
    /// may be given modulo 65536, as writers do past 65535 entries. None for the 64-bit record, whose count holds.
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

/// The directory that the end record at `at` of the tail gives, as the library reads the record; none where the library
/// refuses the record before it makes room for any entry. Bytes that only look like a record, in a comment or a stored
/// file, are refused so: their disks, counts and directory are not those of a record.
std::optional<Directory> directoryOf(zip_source_t* source, std::string_view tail, std::uint64_t tailStart,
                                     std::size_t at) {
    const auto field = [&](std::size_t offset, std::size_t size) { return littleEndian(tail, at + offset, size); };
    if (at >= LOCATOR64_SIZE && tail.compare(at - LOCATOR64_SIZE, LOCATOR64.size(), LOCATOR64) == 0) {
        // The library then reads the 64-bit record alone: the old one's all ones only say "see there".
        const auto record = readAt(source, littleEndian(tail, at - LOCATOR64_SIZE + 8, 8), END_RECORD64_SIZE);
        if (record.size() < END_RECORD64_SIZE || !record.starts_with(END_RECORD64)) {
            return std::nullopt;
        }
        return Directory{std::max(littleEndian(record, 24, 8), littleEndian(record, 32, 8))};
    }
    const auto entries = field(8, 2);
    const auto size = field(12, 4);
    const auto offset = field(16, 4);
    if (field(4, 4) != 0 || field(10, 2) != entries || offset + size > tailStart + at) {
        return std::nullopt; // Another disk's, or counts that differ, or a directory that lies past its record.
    }
    // One whose comment runs past the end is refused only once the room is made, so it counts all the same.
    return Directory{entries, offset, size};
}

/// The entries that the library reads in the directory's bytes, as far as the first that is none; at most `most` + 1.
std::uint64_t entriesIn(zip_source_t* source, const Directory& directory, std::uint64_t most) {
    std::uint64_t count = 0;
    const auto end = directory.offset + directory.size;
    for (auto at = directory.offset; count <= most && at + DIRECTORY_ENTRY_SIZE <= end; ++count) {
        const auto entry = readAt(source, at, DIRECTORY_ENTRY_SIZE);
        if (entry.size() < DIRECTORY_ENTRY_SIZE || !entry.starts_with(DIRECTORY_ENTRY)) {
            break;
        }
        const auto name = littleEndian(entry, 28, 2);
        const auto extraAndComment = littleEndian(entry, 30, 2) + littleEndian(entry, 32, 2);
        at += DIRECTORY_ENTRY_SIZE + name + extraAndComment;
    }
    return count;
}

/// The library keeps a few hundred bytes for each entry of an archive that it opens, and it reads the directory of
/// every end record that it finds near the end, keeping the best. So the entries of all those directories, as it
/// reads them, are counted together before it opens the archive.
void checkEntryCount(zip_source_t* source) {
    if (zip_source_open(source) != 0) {
        return; // The library's own open says why.
    }
    const std::unique_ptr<zip_source_t, decltype(&zip_source_close)> closer(source, zip_source_close);
    const auto size = zip_source_seek(source, 0, SEEK_END) == 0 ? zip_source_tell(source) : -1;
    if (size < 0) {
        return;
    }
    const auto start = static_cast<std::uint64_t>(size) - std::min<std::uint64_t>(size, TAIL);
    const auto tail = readAt(source, start, static_cast<std::size_t>(size - start));
    std::uint64_t claimed = 0;
    for (auto at = tail.find(END_RECORD); at != std::string::npos && at + END_RECORD_SIZE <= tail.size();
         at = tail.find(END_RECORD, at + 1)) {
        const auto directory = directoryOf(source, tail, start, at);
        if (!directory) {
            continue;
        }
        const auto most = ZipArchive::MAX_ENTRIES - claimed;
        claimed += std::max(std::min(directory->entries, most + 1), entriesIn(source, *directory, most));
        if (claimed > ZipArchive::MAX_ENTRIES) {
            throw Error(fmt::format("The archive has more than {} entries", ZipArchive::MAX_ENTRIES));
        }
    }
}

Ref<zip> openArchive(const std::function<zip_source_t*(zip_error_t*)>& makeSource) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> source(makeSource(&error), zip_source_free);
    if (source) {
        checkEntryCount(source.get());
    }
    auto* const archive = source ? zip_open_from_source(source.get(), ZIP_RDONLY, &error) : nullptr;
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (!archive) {
        throw Error("The archive cannot be read: " + reason);
    }
    std::ignore = source.release();
    return {archive, zip_discard};
}

} // namespace

ZipArchive::ZipArchive(const File& file) {
    // The archive opens the file by its name, and would wait on a FIFO there: the platform's own open refuses what is
    // no plain file first.
    std::ignore = Descriptor(file.nativePath()).size();
    _archive = openArchive(
        [&](zip_error_t* error) { return zip_source_file_create(file.nativePath().c_str(), 0, -1, error); });
}

ZipArchive::ZipArchive(Bytes bytes) : _bytes(create<Bytes>(std::move(bytes))) {
    if (_bytes->empty()) {
        throw Error("The archive cannot be read: It is empty");
    }
    _archive = openArchive(
        [&](zip_error_t* error) { return zip_source_buffer_create(_bytes->data(), _bytes->size(), 0, error); });
}

std::size_t ZipArchive::entryCount() const {
    return static_cast<std::size_t>(zip_get_num_entries(_archive.get(), 0));
}

std::string ZipArchive::entryName(std::size_t index) const {
    const char* const name = zip_get_name(_archive.get(), index, ZIP_FL_ENC_GUESS);
    if (!name) {
        throw Error(fmt::format("The archive's entry {} has no name: {}", index, zip_strerror(_archive.get())));
    }
    return name;
}

std::uint64_t ZipArchive::entrySize(std::size_t index) const {
    zip_stat_t status;
    if (zip_stat_index(_archive.get(), index, 0, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0) {
        throw Error(fmt::format("The archive's entry {} has no size: {}", index, zip_strerror(_archive.get())));
    }
    return status.size;
}

Bytes ZipArchive::read(std::size_t index) const {
    const auto failure = [&](std::string_view reason) {
        return Error(fmt::format("The archive's entry {} cannot be read: {}", entryName(index), reason));
    };
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(_archive.get(), index, 0),
                                                                   zip_fclose);
    if (!entry) {
        throw failure(zip_strerror(_archive.get()));
    }
    Bytes content;
    for (Bytes chunk(CHUNK); content.size() <= MAX_ENTRY_SIZE;) {
        const auto got = zip_fread(entry.get(), chunk.data(), chunk.size());
        if (got < 0) {
            throw failure(zip_file_strerror(entry.get()));
        }
        if (got == 0) {
            return content;
        }
        content.insert(content.end(), chunk.begin(), chunk.begin() + got);
    }
    throw failure("It is too large");
}

void ZipReader::load(const URLRequest& request, std::size_t limit) {
    close();
    const auto loader = create<URLLoader>(limit);
    loader->addEventListener(ProgressEvent::PROGRESS, this, &ZipReader::passOn);
    loader->addEventListener(ErrorEvent::IO_ERROR, this, &ZipReader::finish);
    loader->addEventListener(Event::COMPLETE, this, &ZipReader::onLoaded);
    loader->load(request);
    _loader = loader;
    _active = true;
}

void ZipReader::load(const File& file) {
    close();
    _active = true;
    _nextStep = post(weakCallback(this, [file](ZipReader& self) { self.open([&] { return ZipArchive(file); }); }));
}

void ZipReader::close() {
    if (const auto loader = std::exchange(_loader, nullptr)) {
        loader->close();
    }
    _archive.reset();
    _nextStep.cancel();
    _active = _paused = false;
}

void ZipReader::pause() {
    _paused = true;
}

void ZipReader::resume() {
    _paused = false;
    scheduleEntry();
}

void ZipReader::onLoaded() {
    open([&] { return ZipArchive(_loader->takeBytes()); });
}

void ZipReader::passOn(Event& event) {
    dispatchEvent(event);
}

void ZipReader::finish(Event& event) {
    close();
    dispatchEvent(event);
}

void ZipReader::fail(const Error& error) {
    ErrorEvent event(dynamic_cast<const IOError*>(&error) ? ErrorEvent::IO_ERROR : PARSE_ERROR, error.what());
    finish(event);
}

void ZipReader::open(const std::function<ZipArchive()>& opener) {
    try {
        _entryCount = _archive.emplace(opener()).entryCount();
    } catch (const Error& error) {
        fail(error);
        return;
    }
    _nextEntry = 0;
    scheduleEntry();
    dispatchEvent(Event(Event::OPEN));
}

void ZipReader::scheduleEntry() {
    if (_archive && !_nextStep.isPending()) {
        _nextStep = post(weakCallback(this, &ZipReader::readEntry));
    }
}

void ZipReader::readEntry() {
    if (_paused || !_archive) {
        return;
    }
    if (_nextEntry == _entryCount) {
        Event complete(Event::COMPLETE);
        finish(complete);
        return;
    }
    try {
        ZipEntryEvent entry(_archive->entryName(_nextEntry), _archive->read(_nextEntry));
        ++_nextEntry;
        scheduleEntry();
        dispatchEvent(entry);
    } catch (const Error& error) {
        fail(error);
    }
}

} // namespace zorbel::platform
