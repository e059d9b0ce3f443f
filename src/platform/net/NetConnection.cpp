/*
 * Turns each remote call into one HTTP POST and sorts its outcome into a result, a fault or an
 * event of the connection. NetConnection numbers a call and starts it; from then on the call is
 * driven by the events of its own loader, and finds its reply by that number. Connection and call
 * refer to each other only weakly, so the handle given to the caller decides how long a call
 * lives.
 */
#include "platform/net/NetConnection.h"

#include "platform/codec/Amf.h"
#include "platform/net/URLLoader.h"

#include <fmt/core.h>

namespace zorbel::platform {

class NetConnection::Call final : public virtual Object {
public:
    Call(WeakRef<NetConnection> connection, Responder responder)
        : _connection(std::move(connection)), _responder(std::move(responder)) {}

    void send(const std::string& url, const AmfMessage& message) {
        _name = message.response;
        _loader->addEventListener(HTTPStatusEvent::HTTP_STATUS, this, &Call::onStatus);
        _loader->addEventListener(ErrorEvent::IO_ERROR, this, &Call::onError);
        _loader->addEventListener(Event::COMPLETE, this, &Call::onComplete);
        _loader->load(URLRequest::post(url, "application/x-amf", encodeAmfPacket(message)));
    }

    void cancel() { _loader->close(); }

private:
    void onStatus() { _answered = true; }

    void onError(ErrorEvent& event) {
        // The loader sends a status ahead of its error only when a server answered. With one, say
        // 500, the responder gets a fault; with none, only the connection hears of it.
        if (_answered) {
            fail("NetConnection.Call.Failed", event.text());
        } else {
            tellConnection(event);
        }
    }

    void onComplete() {
        AmfMessage reply;
        // Covers only decoding and search: an Error thrown by the responder itself must not pass
        // for a bad answer and lead to a second callback.
        try {
            reply = findReply();
        } catch (const Error& error) {
            fail("NetConnection.Call.BadVersion", error.what());
            return;
        }
        (reply.target.ends_with(RESULT) ? _responder.result : _responder.fault)(reply.body);
    }

    [[nodiscard]] AmfMessage findReply() const {
        for (auto& message : decodeAmfPacket(_loader->bytes())) {
            if (message.target == _name + RESULT || message.target == _name + FAULT) {
                return std::move(message);
            }
        }
        throw Error("The answer holds no reply to the call " + _name);
    }

    void fail(std::string_view code, std::string_view description) {
        NetStatusEvent status(Dictionary{{"level", "error"}, {"code", code}, {"description", description}});
        tellConnection(status);
        _responder.fault(status.info());
    }

    void tellConnection(Event& event) {
        if (const auto connection = _connection.lock()) {
            connection->dispatchEvent(event);
        }
    }

    static constexpr const char* RESULT = "/onResult";
    static constexpr const char* FAULT = "/onStatus";

    WeakRef<NetConnection> _connection;
    Responder _responder;
    Ref<URLLoader> _loader = create<URLLoader>(limits::DATA_REPLY);
    std::string _name;
    bool _answered = false;
};

void NetConnection::connect(std::string_view url) {
    // Comes before the check, so a refused address still ends the old calls and leaves the
    // connection closed.
    close();
    if (!isNetworkUrl(url)) {
        throw ArgumentError(fmt::format("The gateway [{}] is no HTTP address", url));
    }
    _url = url;
}

void NetConnection::close() {
    _url.clear();
    for (const auto& weak : std::exchange(_calls, {})) {
        if (const auto running = weak.lock()) {
            running->cancel();
        }
    }
}

RemoteCall NetConnection::call(std::string_view command, Responder responder, const Arguments& arguments) {
    if (_url.empty()) {
        throw IllegalOperationError(fmt::format("Cannot call {} without a connection", command));
    }
    auto started = create<Call>(refTo(this), std::move(responder));
    // The first call is named "/1" and awaits "/1/onResult" or "/1/onStatus". Connecting again
    // does not restart the count.
    started->send(_url, {std::string(command), fmt::format("/{}", ++_callCount), arguments});
    // Dropped calls leave expired entries, which would otherwise pile up until close().
    std::erase_if(_calls, [](const auto& known) { return known.expired(); });
    _calls.push_back(started);
    return started;
}

} // namespace zorbel::platform
