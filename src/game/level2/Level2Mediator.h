// Level 2: tap the duckling that wears the number.
#pragma once

#include "game/core/GameScreen.h"

namespace zorbel::game {

class EndLevelAnimation;
class Level2Run;

using Level2Proxy = LevelProxy;

/// A visit is four runs with four different targets, and then the dance. Every selection is one answer.
class Level2Mediator final : public GameLevel {
public:
    // The body of these four is the duck.
    static constexpr std::string_view DUCK_SELECTED = "_SecondLevel_duckSelected";
    static constexpr std::string_view RUN_OVER = "_SecondLevel_runOver";
    static constexpr std::string_view DUCK_HIDDEN = "_SecondLevel_duckHidden";
    static constexpr std::string_view END_ANIMATION_FINISHED = "_SecondLevel_endAnimFinished";

    static constexpr std::string_view RESET_RUN = "_SecondLevel_resetRun";
    static constexpr std::string_view ALL_END_ANIMATIONS_FINISHED = "_SecondLevel_allEndAnimsFinished";
    /// The targets are the numbers from 1 up to this.
    static constexpr int POSSIBLE_TARGETS = 10;
    static constexpr int TOTAL_RUNS = 4;

    explicit Level2Mediator(Ref<platform::Sprite> view);

private:
    void setUpPlay(bool isBeginner) override;
    void beginPlay(std::string_view intro) override;
    void onSleep() override;
    void onWakeup() override;
    void tearDownPlay() override;
    [[nodiscard]] std::vector<std::string_view> ownInterests() const override;
    void onNotification(const platform::Notification& notification) override;

    [[nodiscard]] int target() const { return _targets.at(_currentRunIndex - 1); }
    void createRun(std::string_view firstIntroSound);
    void startRun();
    void onRunOver();

    Ref<Level2Run> _currentRun;
    Ref<EndLevelAnimation> _endLevelAnim;
    /// The badge that shows the target.
    Ref<platform::MovieClip> _currentNumber;
    std::vector<int> _targets;
};

} // namespace zorbel::game
