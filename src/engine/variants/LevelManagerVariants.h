// Two variations on the level manager, and their combination.
#pragma once

#include "engine/view/BaseLevelManagerMediator.h"

namespace zorbel::engine {

/// Registers the global packages at start-up, but leaves their loading to the first global-load level.
class GlobalLoadLevelManagerProxy : public LevelManagerProxy {
public:
    using LevelManagerProxy::LevelManagerProxy;

    void addGlobalPackageToQueue();

protected:
    void tryFinishInit() override;
};

/// Loads the global packages together with a level's, so that one loading screen covers both.
class GlobalLoadLevelManagerMediator : public BaseLevelManagerMediator {
public:
    static constexpr std::string_view ADD_GLOBAL_PACKAGE_TO_QUEUE = "__globalLoadLevelManager__addGlobalPackageToQueue";
    static constexpr std::string_view START_TRACKING_GLOBAL_PROGRESS =
        "__globalLoadLevelManager__startTrackingGlobalProgress";

    using BaseLevelManagerMediator::BaseLevelManagerMediator;

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override;
    void handleNotification(const platform::Notification& notification) override;

protected:
    void initLevelManagerProxy() override;

private:
    Ref<GlobalLoadLevelManagerProxy> _globalLoadProxy;
};

/// Has the global package queued ahead of the level's own.
class GlobalLoadLevelProxy : public AbstractLevelProxy {
public:
    using AbstractLevelProxy::AbstractLevelProxy;

protected:
    void onCfgsComplete() override;
};

class GlobalLoadLevelMediator : public AbstractLevelMediator {
protected:
    using AbstractLevelMediator::AbstractLevelMediator;

    [[nodiscard]] Ref<AbstractLevelProxy> createProxy() override { return create<GlobalLoadLevelProxy>(getID()); }
};

/// Sets a level that is loaded already up as soon as the old one is destroyed, before the second transition starts.
template <std::derived_from<BaseLevelManagerMediator> LevelManager>
class DestroyInit : public LevelManager {
public:
    using LevelManager::LevelManager;

protected:
    [[nodiscard]] bool initializesEarly() const override { return true; }
};

using DestroyInitLevelManagerMediator = DestroyInit<BaseLevelManagerMediator>;
using DestroyInitGlobalLoadLevelManagerMediator = DestroyInit<GlobalLoadLevelManagerMediator>;

} // namespace zorbel::engine
