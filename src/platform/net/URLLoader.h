// Loading by URL: piece by piece, or whole.
#pragma once

#include "platform/core/Limits.h"
#include "platform/core/Runtime.h"
#include "platform/net/URLRequest.h"

namespace zorbel::platform {

class Source;

class HTTPStatusEvent : public EventOf<HTTPStatusEvent> {
public:
    static constexpr std::string_view HTTP_STATUS = "httpStatus";

    explicit HTTPStatusEvent(int status) : EventOf(HTTP_STATUS), _status(status) {}

    [[nodiscard]] int status() const { return _status; }

private:
    int _status;
};

/// Sends `Event::OPEN`, `ProgressEvent::PROGRESS` as bytes arrive, and at the end `Event::COMPLETE` or
/// `ErrorEvent::IO_ERROR`, all from the loop. A server's answer that has arrived whole, or has a status of 400 or
/// more (which is an error), sends its `HTTPStatusEvent` just before the end. Dropping it cancels the transfer.
class URLTransfer : public EventDispatcher {
public:
    ~URLTransfer() override;

    /// Replaces a load that is running. Throws an `ArgumentError` when the address is empty, or is a bare
    /// "/path", as it is when the server in front of it is not set.
    void load(const URLRequest& request);
    /// Ends the transfer, if there is one; no further event is sent.
    void close();

    /// Whether a transfer is running.
    [[nodiscard]] bool connected() const { return _source != nullptr; }
    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] double bytesLoaded() const { return _bytesLoaded; }
    /// 0 while it is unknown.
    [[nodiscard]] double bytesTotal() const { return _bytesTotal; }

protected:
    enum class Buffering { Whole, Window };

    /// A whole load fails when it passes the limit; a window holds up to it.
    URLTransfer(Buffering buffering, std::size_t limit) : _buffering(buffering), _limit(limit) {}

    Bytes _buffer;

private:
    void step();
    /// Sends the event, and says whether the same transfer is still running afterwards.
    bool send(Event&& event);

    Buffering _buffering;
    std::size_t _limit;
    std::string _url;
    Ref<Source> _source;
    Timeout _nextStep;
    double _bytesLoaded = 0;
    double _bytesTotal = 0;
    bool _opened = false;
};

/// Loads a whole file or reply into memory. One of more than the limit's bytes fails as too large: a file from its
/// size before it is read, a reply as soon as it passes the limit.
class URLLoader : public URLTransfer {
public:
    /// The limit suits what is loaded, from `limits`.
    explicit URLLoader(std::size_t limit) : URLTransfer(Buffering::Whole, limit) {}

    [[nodiscard]] const Bytes& bytes() const { return _buffer; }
    /// Moves the bytes out of the loader.
    [[nodiscard]] Bytes takeBytes() { return std::exchange(_buffer, {}); }
    /// The bytes as UTF-8 text, without a byte-order mark.
    [[nodiscard]] std::string text() const;
};

/// Hands a file or reply over as it arrives, in bounded memory: while about a megabyte lies unread the transfer waits,
/// and repeats its progress event every frame. What is unread at the end can still be read.
class URLStream : public URLTransfer {
public:
    URLStream() : URLTransfer(Buffering::Window, WINDOW) {}

    [[nodiscard]] std::size_t bytesAvailable() const { return _buffer.size(); }
    /// Takes all that has arrived.
    [[nodiscard]] Bytes readBytes() { return std::exchange(_buffer, {}); }

private:
    static constexpr std::size_t WINDOW = std::size_t{1} << 20U;
};

} // namespace zorbel::platform
