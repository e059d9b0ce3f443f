// The level manager that reports every level's start to the analytics and advertising services.
#pragma once

#include "analytics/tracking/GameTracker.h"
#include "engine/view/BaseLevelManagerMediator.h"

#include <map>

namespace zorbel::platform {
class MouseEvent;
}

namespace zorbel::analytics {

/// Takes the screen names, the account and the ad rows from the global logic file.
class TrackedLevelManagerProxy final : public engine::LevelManagerProxy {
public:
    using LevelManagerProxy::LevelManagerProxy;

    /// One of the two of `TrackingConsts`. Set it before the global files load: it chooses the account.
    void setPlatform(std::string_view platform);
    [[nodiscard]] const std::optional<GAAccount>& getGAAccount() const { return _account; }

    /// The name of a level that has no screen id. A value that is not truthy clears it.
    void setCurrentLevelName(const platform::Value& name);
    /// "Transition" while there is no level, or it has no name.
    [[nodiscard]] std::string getLevelName() const;
    /// The level's screen id; none for an unknown level.
    [[nodiscard]] std::optional<std::string> getLevelNameFromLevelID(const std::string& levelId) const;

    [[nodiscard]] bool willTrackGlobalClick() const { return _tracksClicks; }
    void trackGlobalClick(int stageWidth, int stageHeight, int x, int y) const;

    void startNewLevel() override;

private:
    void createAvailables() override;
    [[nodiscard]] Level createLevelMediator(const engine::ClassRegistry& classes,
                                            const platform::Xml& element) override;
    void createAccount();
    void createAdWords();
    [[nodiscard]] std::string adLanguage() const;
    void reportToAdWords(const std::string& screen) const;

    std::string _platform;
    std::optional<GAAccount> _account;
    std::map<std::string, std::string> _screensByLevel;
    /// By screen id and language.
    std::map<std::pair<std::string, std::string>, platform::Xml> _adRows;
    std::string _currentLevelName;
    bool _tracksClicks = false;
};

/// Also reports every release of the pointer, when the logic file asks for that.
class TrackedLevelManager final : public engine::BaseLevelManagerMediator {
public:
    using BaseLevelManagerMediator::BaseLevelManagerMediator;

    [[nodiscard]] const Ref<TrackedLevelManagerProxy>& getProxy() const { return _proxy; }

    void onRegister() override;

private:
    void onCreate() override;
    void initLevelManagerProxy() override;
    void listenToStage();
    void onPointerUp(platform::MouseEvent& event);

    Ref<TrackedLevelManagerProxy> _proxy;
};

/// Runs for `TrackingConsts::SET_CURRENT_LEVEL_NAME`.
class SetTrackedCurrentLevelNameCommand final : public platform::Command {
public:
    void execute(const platform::Notification& notification) override;
};

} // namespace zorbel::analytics
