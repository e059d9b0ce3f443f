#include "analytics/statistics/StatisticsService.h"

#include "analytics/remoting/ResponseParser.h"
#include "analytics/statistics/GameDataHelper.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/Settings.h"
#include "platform/core/Json.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"

namespace zorbel::analytics {

using namespace platform;

StatisticsService& StatisticsService::getInstance() {
    return instance<StatisticsService>();
}

void StatisticsService::init(std::string_view gatewayUrl) {
    destroy();
    auto gateway = create<FBI>();
    gateway->init(gatewayUrl);
    _gateway = std::move(gateway);
    _logger = foundation::LogFactory::getLogger("____BACKEND_SERVICE");
    ResponseParser::setWriter(_logger);
    findConnectionType();
}

void StatisticsService::init() {
    init(foundation::Settings::current().statisticsGateway);
}

void StatisticsService::destroy() {
    if (const auto gateway = std::exchange(_gateway, nullptr)) {
        gateway->destroy();
    }
    _logger.reset();
    _connectionType.reset();
    _isUploading = false;
}

void StatisticsService::tryAndSyncData() {
    if (_connectionType) {
        getSyncNeeded();
    }
    if (_connectionType == CONN_TYPE_WIFI) {
        syncCreations();
    }
}

void StatisticsService::syncCreations() {
    // Every success drops the first of the list, so two chains would drop pictures that were never sent.
    if (_isUploading) {
        return;
    }
    if (auto picture = GameDataHelper::getInstance().getOneCreation()) {
        uploadCreation(std::move(*picture));
    }
}

Ref<FbiCommand> StatisticsService::uploadCreation(Bytes picture) {
    auto command = start("saveCreation", {std::move(picture)}, &StatisticsService::onUploaded);
    _isUploading = true;
    return command;
}

Ref<FbiCommand> StatisticsService::syncData() {
    const auto* const statistics = GameDataHelper::getInstance().getGlobalData();
    return start("syncData", {toJson(statistics ? *statistics : Value())}, &StatisticsService::onSynced);
}

Ref<FbiCommand> StatisticsService::getSyncNeeded() {
    return start("getSyncNeeded", {}, &StatisticsService::onSyncNeeded);
}

void StatisticsService::findConnectionType() {
    for (const auto& [name, active] :
         Device::getInstance().networkInterfaces().value_or(std::vector<NetworkInterface>())) {
        _logger->fatal("Interface {} has available state: {}", name, active);
        if (active && contains(toLowerCase(name), CONN_TYPE_WIFI)) {
            _connectionType = CONN_TYPE_WIFI;
            break;
        }
        if (active && contains(toLowerCase(name), CONN_TYPE_MOBILE)) {
            _connectionType = CONN_TYPE_MOBILE;
        }
    }
    _logger->fatal("Connection type: {}", _connectionType.value_or("null"));
}

Ref<FbiCommand> StatisticsService::start(std::string_view commandName, Arguments arguments, Handler handler) {
    if (!_gateway) {
        throw IllegalOperationError("The statistics service has not been initialised");
    }
    const auto& deviceId = GameDataHelper::getInstance().getUDID();
    arguments.insert(arguments.begin(), deviceId ? Value(*deviceId) : Value());
    auto command = _gateway->command("StatisticsService", commandName, std::move(arguments));
    for (const auto type : {FbiCommandEvent::SUCCESSFUL, FbiCommandEvent::ERROR}) {
        command->addEventListener(type, this, handler, {.priority = std::numeric_limits<int>::max()});
    }
    return command;
}

bool StatisticsService::conclude(FbiCommandEvent& event, std::string_view successLine, std::string_view failureLine) {
    event.target()->removeEventListeners(this);
    if (!_logger) {
        return false;
    }
    const bool succeeded = event.type() == FbiCommandEvent::SUCCESSFUL;
    _logger->fatal(succeeded ? std::string(successLine)
                             : fmt::format("{}: {}", failureLine, event.backendResponse().data.toText()));
    return succeeded;
}

void StatisticsService::onSyncNeeded(FbiCommandEvent& event) {
    if (!conclude(event, "Get sync needed successfully called", "Get sync needed error")) {
        return;
    }
    const auto answer = parseInt(event.backendResponse().data.toText(), 10);
    if (answer == 1) {
        _logger->fatal("Sync needed");
        syncData();
    } else if (answer == 0) {
        _logger->fatal("Sync not needed");
    }
}

void StatisticsService::onSynced(FbiCommandEvent& event) {
    conclude(event, "Sync completed successfully", "Sync error");
}

void StatisticsService::onUploaded(FbiCommandEvent& event) {
    _isUploading = false;
    if (conclude(event, "Upload completed successfully", "Upload error")) {
        GameDataHelper::getInstance().updateCreations();
        syncCreations();
    }
}

} // namespace zorbel::analytics
