// Level 1: tap the egg as often as the number says.
#pragma once

#include "game/core/GameScreen.h"

namespace zorbel::game {

class Level1Run;

/// A visit is four runs with four different targets. Every series of taps is one answer.
class Level1Mediator final : public GameLevel {
public:
    /// Its body is the verdict: true for right.
    static constexpr std::string_view TAP_OVER = "_FirstLevel_tapOver";
    static constexpr std::string_view RUN_OVER = "_FirstLevel_runOver";
    // The targets are the numbers from 1 up to these.
    static constexpr int POSSIBLE_TARGETS = 10;
    static constexpr int POSSIBLE_BEGINNER_TARGETS = 5;
    static constexpr int TOTAL_RUNS = 4;

    explicit Level1Mediator(Ref<platform::Sprite> view);

private:
    void setUpPlay(bool isBeginner) override;
    void beginPlay(std::string_view intro) override;
    void onSleep() override;
    void onWakeup() override;
    void tearDownPlay() override;
    [[nodiscard]] std::vector<std::string_view> ownInterests() const override { return {RUN_OVER, TAP_OVER}; }
    void onNotification(const platform::Notification& notification) override;

    void createRun(std::string_view firstIntroSound = {});
    void startRun();
    void onRunOver();

    Ref<Level1Run> _currentRun;
    std::vector<int> _targets;
};

} // namespace zorbel::game
