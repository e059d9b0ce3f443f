// Streams a URL into a local file, in bounded memory.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Limits.h"
#include "platform/net/URLLoader.h"
#include "platform/storage/File.h"

namespace zorbel::assets {

class DownloadEvent : public platform::EventOf<DownloadEvent> {
public:
    static constexpr std::string_view DOWNLOAD_COMPLETE = "DownloadComplete";

    DownloadEvent(std::string url, platform::File file)
        : EventOf(DOWNLOAD_COMPLETE, {.bubbles = true}), _url(std::move(url)), _file(std::move(file)) {}

    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] const platform::File& file() const { return _file; }
    [[nodiscard]] std::string toString() const { return type() + ": " + _url + " -> " + _file.url(); }

private:
    std::string _url;
    platform::File _file;
};

/// Sends "open", then `DATA` and "progress" with each piece that it writes. Ends with "complete" and a `DownloadEvent`
/// once the last byte is in the file, or with "ioError".
class Downloader final : public platform::EventDispatcher, public virtual foundation::IDestroy {
public:
    static constexpr std::string_view DATA = "data";
    static constexpr std::size_t SIZE_LIMIT = platform::limits::PACK_DOWNLOAD;

    /// A reply that announces more than `sizeLimit` bytes, or sends more, fails before more than that is in the file.
    explicit Downloader(std::size_t sizeLimit = SIZE_LIMIT) : _sizeLimit(static_cast<double>(sizeLimit)) {}

    /// Appends to the file, which must exist.
    void download(const std::string& url, const platform::File& file);
    void destroy() override;

private:
    void onOpen(platform::Event& event);
    void onStreamComplete();
    void onStreamError(platform::ErrorEvent& event);
    void onWritten(const std::optional<std::string>& error);
    void writeAvailable();
    [[nodiscard]] bool isTooLarge(const platform::URLStream& stream) const;

    double _sizeLimit;
    std::optional<platform::File> _file;
    Ref<platform::URLStream> _urlStream;
    /// One write at a time: what arrives meanwhile goes with the next.
    platform::PendingWrite _write;
    bool _hasArrived = false;
};

} // namespace zorbel::assets
