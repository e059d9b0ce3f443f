// One remote call, and its outcome.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Runtime.h"
#include "platform/net/NetConnection.h"

#include <optional>

namespace zorbel::foundation {
class Logger;
}

namespace zorbel::analytics {

class FBI;

/// What every call ends with, whether the backend answered or not.
struct BackendResponse {
    static constexpr std::string_view OK = "ok";
    static constexpr std::string_view ERROR = "error";
    /// The data of the two failures that the gateway makes itself.
    static constexpr std::string_view ERR_DATA_TIMEOUT = "errDataTimeout";
    static constexpr std::string_view ERR_DATA_GENERIC_BACKEND_ERROR = "errDataGenericBackendError";

    [[nodiscard]] static const std::string& getStatusOK();
    [[nodiscard]] static const std::string& getStatusError();
    /// For all gateways, and only by one. An empty text leaves that status as it is.
    static void setStatuses(std::string_view ok, std::string_view error, const FBI& setter);

    /// For the log, so without the data.
    [[nodiscard]] std::string toString() const;
    void destroy();

    std::string status{OK};
    platform::Value data{};
    std::optional<std::string> version{};
    double time = 0;
};

class FbiCommandEvent : public platform::EventOf<FbiCommandEvent> {
public:
    static constexpr std::string_view SUCCESSFUL = "successful";
    static constexpr std::string_view ERROR = "error";

    FbiCommandEvent(std::string_view type, BackendResponse response) : EventOf(type), _response(std::move(response)) {}

    [[nodiscard]] const BackendResponse& backendResponse() const { return _response; }

private:
    BackendResponse _response;
};

/// Sends one `FbiCommandEvent`. Commands are pooled: after that event this object may stand for another call.
class FbiCommand final : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr platform::Milliseconds DEFAULT_TIMEOUT{25'000};

    /// The names of a reply's fields, for all commands. Without a data name the whole reply is the data.
    [[nodiscard]] static const std::string& getStatus();
    [[nodiscard]] static const std::string& getData();
    [[nodiscard]] static const std::string& getVersion();
    static void setStatus(std::string_view name = "status");
    static void setData(std::string_view name = "data");
    static void setVersion(std::string_view name = "version");

    /// Makes it as new, with the next id.
    void init();
    void setTimeoutDuration(platform::Milliseconds duration = DEFAULT_TIMEOUT);
    void execute(platform::NetConnection& gateway, std::string_view command, platform::Arguments parameters);

    [[nodiscard]] const std::string& getCommand() const { return _command; }
    [[nodiscard]] platform::Arguments getParams() const { return _parameters; }
    /// None until the outcome is known.
    [[nodiscard]] const std::optional<BackendResponse>& getResponse() const { return _response; }

    /// The call and its time-out go on; only the event waits for the wake-up.
    void sleep() override { _sleeping = true; }
    void wakeup() override;
    void destroy() override;

    /// A destroyed command has no listeners, and those added to it are gone before its next call.
    [[nodiscard]] bool hasEventListener(std::string_view type) const;
    bool dispatchEvent(platform::Event&& event);

private:
    void onResult(const platform::Value& reply);
    void onFault(const platform::Value& information);
    void onTimeout();
    void report(BackendResponse response);
    void deliver();
    /// "module.command(first,second)".
    [[nodiscard]] std::string describe() const;

    std::string _command;
    platform::Arguments _parameters;
    std::optional<BackendResponse> _response;
    platform::RemoteCall _call;
    platform::Timeout _timeout;
    Ref<foundation::Logger> _logger;
    int _id = 0;
    bool _destroyed = true;
    bool _sleeping = false;
    bool _holdsOutcome = false;
};

/// A line "name: value" for each member, each after a line break.
[[nodiscard]] std::string listFields(const platform::Value& value);

} // namespace zorbel::analytics
