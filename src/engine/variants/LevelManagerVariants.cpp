/*
 * Splits the handling of the global package in two: it is registered at start-up, but queued when
 * a level's configuration is complete. The level's proxy asks by notification, and the manager's
 * mediator passes that on to its own proxy.
 */
#include "engine/variants/LevelManagerVariants.h"

#include "assets/loaders/manager/AssetManager.h"

namespace zorbel::engine {

void GlobalLoadLevelManagerProxy::addGlobalPackageToQueue() {
    _assetManager->addPackageToQueue(_pkGlobal);
}

// Finishes the start-up right after registration, without queueing the global package.
void GlobalLoadLevelManagerProxy::tryFinishInit() {
    registerGlobalPackages();
    finishInit();
}

std::vector<std::string_view> GlobalLoadLevelManagerMediator::listNotificationInterests() const {
    auto interests = BaseLevelManagerMediator::listNotificationInterests();
    interests.push_back(ADD_GLOBAL_PACKAGE_TO_QUEUE);
    return interests;
}

void GlobalLoadLevelManagerMediator::handleNotification(const platform::Notification& notification) {
    BaseLevelManagerMediator::handleNotification(notification);
    if (notification.name == ADD_GLOBAL_PACKAGE_TO_QUEUE) {
        _globalLoadProxy->addGlobalPackageToQueue();
        sendNotification(START_TRACKING_GLOBAL_PROGRESS);
    }
}

// Both references hold one object: the base class works through its own, and the second keeps the
// derived type for `addGlobalPackageToQueue`.
void GlobalLoadLevelManagerMediator::initLevelManagerProxy() {
    _levelManagerProxy = _globalLoadProxy = create<GlobalLoadLevelManagerProxy>(_assetManager);
}

void GlobalLoadLevelProxy::onCfgsComplete() {
    registerLevelPackages();
    sendNotification(GlobalLoadLevelManagerMediator::ADD_GLOBAL_PACKAGE_TO_QUEUE);
    loadLevelPackages();
}

} // namespace zorbel::engine
