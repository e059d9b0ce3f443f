// Remote calls to an AMF gateway, one to a POST.
#pragma once

#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

namespace zorbel::platform {

/// News of the connection itself: a dictionary with a "level" ("status" or "error"), a "code" and a "description".
class NetStatusEvent : public EventOf<NetStatusEvent> {
public:
    static constexpr std::string_view NET_STATUS = "netStatus";

    explicit NetStatusEvent(Value info) : EventOf(NET_STATUS), _info(std::move(info)) {}

    [[nodiscard]] const Value& info() const { return _info; }

private:
    Value _info;
};

/// At most one of the two is called, from the loop.
struct Responder {
    std::function<void(const Value&)> result;
    /// Takes the gateway's fault, or an account of an answer that is no reply to the call.
    std::function<void(const Value&)> fault;
};

/// Holds a call. Dropping it ends the call, so its reply can never be taken for another's.
using RemoteCall = Ref<Object>;

/// When the gateway cannot be reached, the call gets no answer and the connection sends an `ErrorEvent::IO_ERROR`.
/// When the gateway answers with an HTTP error or with garbage, the connection sends a `NetStatusEvent` and the call
/// gets the same as its fault.
class NetConnection : public EventDispatcher {
public:
    /// Nothing is sent before the first call. Throws an `ArgumentError` for what is no HTTP address.
    void connect(std::string_view url);
    /// Ends the calls that are under way, without an answer.
    void close();

    /// Throws an `IllegalOperationError` when not connected.
    [[nodiscard]] RemoteCall call(std::string_view command, Responder responder, const Arguments& arguments);

private:
    class Call;

    std::string _url;
    int _callCount = 0;
    std::vector<WeakRef<Call>> _calls;
};

} // namespace zorbel::platform
