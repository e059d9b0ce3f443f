/*
 * Pumps a network stream into a file, one append at a time. Progress, the end of the stream and
 * each finished write all lead to writeAvailable, which decides whether to refuse, wait, write or
 * finish. The download is complete only when the stream has ended, no write is pending and nothing
 * is left to read.
 */
#include "assets/loaders/download/Downloader.h"

#include "foundation/logging/Logger.h"

#include <fmt/core.h>

namespace zorbel::assets {

using namespace platform;

void Downloader::download(const std::string& url, const File& file) {
    destroy();
    _file = file;
    _hasArrived = false;
    _urlStream = create<URLStream>();
    _urlStream->addEventListener(Event::OPEN, this, &Downloader::onOpen);
    _urlStream->addEventListener(ProgressEvent::PROGRESS, this, &Downloader::writeAvailable);
    _urlStream->addEventListener(Event::COMPLETE, this, &Downloader::onStreamComplete);
    _urlStream->addEventListener(ErrorEvent::IO_ERROR, this, &Downloader::onStreamError);
    _urlStream->load(URLRequest(url));
}

void Downloader::destroy() {
    _write.reset();
    if (const auto stream = std::exchange(_urlStream, nullptr)) {
        stream->close();
    }
}

void Downloader::onOpen(Event& event) {
    dispatchEvent(event);
}

void Downloader::onStreamComplete() {
    _hasArrived = true;
    writeAvailable();
}

void Downloader::onStreamError(ErrorEvent& event) {
    foundation::LogFactory::getLogger("DOWNLOADER: ")->fatal("URLSTREAM IOERROR!");
    // Cleared before the event, so that a listener may start a new download on this object.
    destroy();
    dispatchEvent(event);
}

void Downloader::onWritten(const std::optional<std::string>& error) {
    _write.reset();
    if (error) {
        destroy();
        dispatchEvent(ErrorEvent(ErrorEvent::IO_ERROR, *error));
    } else {
        writeAvailable();
    }
}

bool Downloader::isTooLarge(const URLStream& stream) const {
    return stream.bytesTotal() > _sizeLimit || stream.bytesLoaded() > _sizeLimit;
}

void Downloader::writeAvailable() {
    // This reference keeps the stream usable below, even if a listener calls destroy.
    const auto stream = _urlStream;
    if (!stream || !_file) {
        return;
    }
    // Checked even while a write is pending. With a limit of 100, a reply that announces 80 bytes
    // is still refused once 101 have arrived.
    if (isTooLarge(*stream)) {
        const auto address = stream->url().substr(0, stream->url().find('?'));
        ErrorEvent refusal(ErrorEvent::IO_ERROR, fmt::format("Cannot load {}: It is too large", address));
        onStreamError(refusal);
        return;
    }
    if (_write) {
        return;
    }
    if (stream->bytesAvailable() > 0) {
        _write = _file->appendAsync(stream->readBytes(), weakCallback(this, &Downloader::onWritten));
        dispatchEvent(Event(DATA));
        dispatchEvent(ProgressEvent(ProgressEvent::PROGRESS, stream->bytesLoaded(), stream->bytesTotal()));
    } else if (_hasArrived) {
        // Built before any event goes out, since a listener to the first may start another
        // download and replace _file.
        DownloadEvent finished(stream->url(), *_file);
        destroy();
        dispatchEvent(Event(Event::COMPLETE));
        dispatchEvent(finished);
    }
}

} // namespace zorbel::assets
