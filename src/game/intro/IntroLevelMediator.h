// The map: a door to each level, a word on the child's progress, and the reward for a first win.
#pragma once

#include "game/core/GameScreen.h"

namespace zorbel::ui {
class Reward;
} // namespace zorbel::ui

namespace zorbel::game {

class Gateway;
class TransitionMediator;

/// Winning a level opens the next door. Levels 4 to 6 lie on a second page, which only Romanian has.
class IntroLevelMediator final : public GameScreen {
public:
    static constexpr std::string_view GATEWAY_CLICKED = "_FirstLevel_gatewayClicked";
    static constexpr std::string_view ENABLE_LEFT_GATEWAYS = "_FirstLevel_enableLeftGateways";
    static constexpr std::string_view ENABLE_RIGHT_GATEWAYS = "_FirstLevel_enableRightGateways";
    static constexpr std::string_view DISABLE_GATEWAYS = "_FirstLevel_disableGateways";

    /// The shell lies beside the game, so the application says which level it is.
    struct Shell {
        /// What the back button displays.
        std::string levelId;
        /// The transitions on the way there.
        std::string transitionCollectionId;
    };
    [[nodiscard]] static Shell& shell();

    explicit IntroLevelMediator(Ref<platform::Sprite> view);

private:
    void setUp() override;
    void begin() override;
    void onSleep() override;
    void onWakeup() override;
    void tearDown() override;
    [[nodiscard]] std::vector<std::string_view> ownInterests() const override;
    void onNotification(const platform::Notification& notification) override;
    void onBack() override;

    void greet();
    void onTutorialEnd();
    void announceSecondPage();
    void onRewardVoiceEnd();
    void celebrate();
    void onRewardAnimationDone();
    void announceDoor() const;
    void openDoors();
    /// Opens the door that winning the level has earned, if there is one.
    void openDoorAfter(int level, bool withEntry = false);
    void onIdle();
    [[nodiscard]] bool hasSecondPage() const;

    std::vector<Ref<Gateway>> _gateways;
    Ref<TransitionMediator> _pageSlide;
    Ref<foundation::IdleManager> _idleManager;
    Ref<ui::Reward> _reward;
    /// The level whose first win is being celebrated; 0 for none.
    int _levelJustFinished = 0;
    bool _rewardAnimationDone = false;
    bool _rewardVoiceDone = false;
};

} // namespace zorbel::game
