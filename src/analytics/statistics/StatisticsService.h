// Sends the play statistics and the child's pictures to the statistics backend.
#pragma once

#include "analytics/remoting/FBI.h"

namespace zorbel::analytics {

/// It does nothing until `init`, which the game itself never calls.
class StatisticsService final : public platform::EventDispatcher, public virtual foundation::IDestroy {
public:
    static constexpr std::string_view CONN_TYPE_WIFI = "wifi";
    static constexpr std::string_view CONN_TYPE_MOBILE = "mobile";

    static StatisticsService& getInstance();

    /// Opens the gateway, and finds the connection type once and for all. An empty address throws.
    void init(std::string_view gatewayUrl);
    /// The same, with the gateway of the settings.
    void init();
    void destroy() override;

    /// Asks whether the statistics are wanted, and on Wi-Fi uploads the pictures too.
    void tryAndSyncData();
    [[nodiscard]] std::optional<std::string_view> getConnectionType() const { return _connectionType; }

    /// Uploads the stored pictures one after the other, unless that is under way already.
    void syncCreations();

    /// These throw before `init`.
    Ref<FbiCommand> uploadCreation(platform::Bytes picture);
    Ref<FbiCommand> syncData();
    Ref<FbiCommand> getSyncNeeded();

private:
    friend struct platform::Factory;
    using Handler = void (StatisticsService::*)(FbiCommandEvent&);

    explicit StatisticsService(platform::SingletonKey<StatisticsService> /*key*/) {}

    void findConnectionType();
    /// Every command takes the device id before its own arguments.
    Ref<FbiCommand> start(std::string_view commandName, platform::Arguments arguments, Handler handler);
    /// Logs the outcome, and says whether it is a success.
    bool conclude(FbiCommandEvent& event, std::string_view successLine, std::string_view failureLine);
    void onSyncNeeded(FbiCommandEvent& event);
    void onSynced(FbiCommandEvent& event);
    void onUploaded(FbiCommandEvent& event);

    Ref<FBI> _gateway;
    Ref<foundation::Logger> _logger;
    std::optional<std::string_view> _connectionType;
    bool _isUploading = false;
};

} // namespace zorbel::analytics
