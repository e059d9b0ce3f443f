// The gateway to the maker's backend.
#pragma once

#include "analytics/remoting/FbiCommand.h"

namespace zorbel::foundation {
template <class T>
class Allocator;
}

namespace zorbel::analytics {

/// Makes remote calls over one connection. Outcomes that arrive while it sleeps are delivered on wake-up.
class FBI final : public virtual foundation::ISleepWakeupDestroy {
public:
    /// An empty path throws.
    void init(std::string_view gatewayPath);

    /// Starts "module.command". The caller listens on the result, and reads the outcome in its listener: the command
    /// goes back to the pool right after. Throws for an empty name, and when too many commands are running.
    Ref<FbiCommand> command(std::string_view moduleName, std::string_view commandName,
                            platform::Arguments arguments = {});

    void sleep() override;
    void wakeup() override;
    /// Commands that are running are left to time out.
    void destroy() override;

    void setBackendResponseFormat(std::string_view status, std::string_view data, std::string_view version);
    void setBackendResponseStatuses(std::string_view ok, std::string_view error);
    /// Opens a new connection to the same gateway. The calls on the old one time out.
    void resetGateway();

private:
    void closeConnection();
    void onNetStatus(platform::NetStatusEvent& event);
    void onConnectionError(platform::ErrorEvent& event);
    void onCommandEnded(FbiCommandEvent& event);
    void release(const Ref<FbiCommand>& command);

    std::string _gatewayPath;
    Ref<platform::NetConnection> _connection;
    Ref<foundation::Logger> _logger;
    Ref<foundation::Allocator<FbiCommand>> _pool;
    std::vector<Ref<FbiCommand>> _running;
    bool _sleeping = false;
};

namespace Helpers {

[[nodiscard]] std::string encode64(platform::ByteView bytes);

} // namespace Helpers
} // namespace zorbel::analytics
