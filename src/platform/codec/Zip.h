// Reading ZIP archives, one entry at a time.
#pragma once

#include "platform/core/Limits.h"
#include "platform/net/URLLoader.h"
#include "platform/storage/File.h"

struct zip;

namespace zorbel::platform {

/// An open archive. Only the entry that is asked for is ever in memory.
/// Whatever is damaged throws an `Error` with the reason.
class ZipArchive {
public:
    /// A larger entry is refused, whatever size it claims to have.
    static constexpr std::size_t MAX_ENTRY_SIZE = limits::PACK_ENTRY;
    /// An archive with more entries, folders too, is refused before any of them is read.
    static constexpr std::size_t MAX_ENTRIES = limits::PACK_ENTRIES;

    explicit ZipArchive(const File& file);
    explicit ZipArchive(Bytes bytes);

    [[nodiscard]] std::size_t entryCount() const;
    /// As the archive has it, so it may be hostile: `File::resolvePath` checks it. A folder's ends in "/".
    [[nodiscard]] std::string entryName(std::size_t index) const;
    /// The size that the archive's directory gives the entry's content. It may lie; `read` does not believe it.
    [[nodiscard]] std::uint64_t entrySize(std::size_t index) const;
    /// The entry's bytes, checked against its checksum. A folder has none.
    [[nodiscard]] Bytes read(std::size_t index) const;

private:
    Ref<const Bytes> _bytes;
    Ref<zip> _archive;
};

class ZipEntryEvent : public EventOf<ZipEntryEvent> {
public:
    static constexpr std::string_view ENTRY = "zipEntry";

    ZipEntryEvent(std::string name, Bytes bytes) : EventOf(ENTRY), _name(std::move(name)), _bytes(std::move(bytes)) {}

    [[nodiscard]] const std::string& name() const { return _name; }
    /// The reader keeps no copy; a listener may move them out.
    [[nodiscard]] Bytes& bytes() { return _bytes; }

private:
    std::string _name;
    Bytes _bytes;
};

/// Reads an archive from the loop. Sends `Event::OPEN`, a `ZipEntryEvent` for each entry in order, then
/// `Event::COMPLETE`; or an `ErrorEvent`: `IO_ERROR` when there is no archive to read, `PARSE_ERROR` for a damaged one.
class ZipReader : public EventDispatcher {
public:
    static constexpr std::string_view PARSE_ERROR = "zipParseError";

    /// Loads the whole archive into memory first, passing on the progress events. One of more than the limit fails, as
    /// it does for a `URLLoader`.
    void load(const URLRequest& request, std::size_t limit);
    /// Reads straight from the disk.
    void load(const File& file);
    void close();

    /// No entry is read while paused, which is how a slow listener bounds the memory in use.
    void pause();
    void resume();

    /// True from `load` until just before the last event.
    [[nodiscard]] bool active() const { return _active; }
    /// The number of entries in the archive, once it is open.
    [[nodiscard]] std::size_t entryCount() const { return _entryCount; }

private:
    void onLoaded();
    void passOn(Event& event);
    void finish(Event& event);
    void fail(const Error& error);
    void open(const std::function<ZipArchive()>& opener);
    void scheduleEntry();
    void readEntry();

    Ref<URLLoader> _loader;
    std::optional<ZipArchive> _archive;
    Timeout _nextStep;
    std::size_t _entryCount = 0;
    std::size_t _nextEntry = 0;
    bool _active = false;
    bool _paused = false;
};

} // namespace zorbel::platform
