// Registers the installation with the push server, and tells it of a new version or language.
#pragma once

#include "foundation/logging/Logger.h"
#include "platform/device/Extension.h"
#include "platform/net/URLLoader.h"

namespace zorbel::shell {

/// A store remembers what the server has accepted, so nothing is sent while nothing changes.
/// The token lets its holder address the device: it is never logged, and only the user can read the store.
class PushNotificationManager final : public virtual platform::Object {
public:
    static constexpr std::string_view SHARED_OBJ_NAME = "PushNotificationsStatus";
    static constexpr std::string_view EXTENSION_ID = "pushNotifications";
    // The codes of the extension's status events. The level of the first is the token.
    static constexpr std::string_view TOKEN_REGISTERED = "tokenRegistered";
    static constexpr std::string_view ALERT_DISMISSED = "alertDismissed";
    static constexpr std::string_view RECEIVED_IN_FOREGROUND = "receivedInForeground";
    static constexpr std::string_view RESUMED_FROM_NOTIFICATION = "resumedFromNotification";
    /// A request that has not ended by then has failed, however steadily its reply trickles in. The menu asks again
    /// each time it opens, so without it a server that trickles would gather one request a visit.
    static constexpr std::chrono::seconds REQUEST_TIME_LIMIT{60};

    static PushNotificationManager& getInstance();

    /// The first call that finds the extension available asks it for the token. Later ones report what has changed.
    void init(std::string_view language);

private:
    friend struct platform::Factory;
    explicit PushNotificationManager(platform::SingletonKey<PushNotificationManager> /*key*/) {}

    struct Request {
        Ref<platform::URLLoader> loader;
        std::string_view path;
        platform::URLVariables fields;
    };

    void setUp();
    void onStatus(platform::StatusEvent& event);
    void onToken(const std::string& token);
    [[nodiscard]] bool isTokenAccepted() const;
    void reportChanges();
    void send(std::string_view path, const platform::URLVariables& fields);
    void onRequestEnded(platform::Event& event);
    void logFailure(std::string_view path, std::string_view kind) const;

    const Ref<foundation::Logger> _logger = foundation::LogFactory::getLogger("push notification");
    /// Null until the set-up has run.
    Ref<platform::ExtensionContext> _extension;
    std::string _platform;
    std::string _appId;
    std::string _version;
    std::string _token;
    std::string _language;
    std::string _deviceId;
    std::vector<Request> _requests;
};

} // namespace zorbel::shell
