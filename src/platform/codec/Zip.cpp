#include "platform/codec/Zip.h"

#include "platform/storage/Descriptor.h"

#include <fmt/core.h>
#include <zip.h>

namespace zorbel::platform {
namespace {

constexpr std::size_t CHUNK = std::size_t{64} << 10U;

Ref<zip> openArchive(const std::function<zip_source_t*(zip_error_t*)>& makeSource) {
    zip_error_t error;
    zip_error_init(&error);
    auto* const source = makeSource(&error);
    auto* const archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        throw Error("The archive cannot be read: " + reason);
    }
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
