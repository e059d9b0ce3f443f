// The controller of levels 3 to 6.
#pragma once

#include "game/core/GameScreen.h"
#include "game/duckline/DuckLineRules.h"

namespace zorbel::game {

class AbstractLevelRun;
class AbstractMexicanWave;

/// A visit is two runs, each followed by a wave. A run scores one right answer for every duck in its row, however many
/// of them it asks for.
class DuckLineMediator : public GameLevel {
public:
    static constexpr int TOTAL_RUNS = 2;

    DuckLineMediator(const DuckLineRules& rules, Ref<platform::Sprite> view);

private:
    void setUpPlay(bool isBeginner) override;
    void beginPlay(std::string_view intro) override;
    void onSleep() override;
    void onWakeup() override;
    void tearDownPlay() override;
    [[nodiscard]] std::vector<std::string_view> ownInterests() const override;
    void onNotification(const platform::Notification& notification) override;

    void createRun(std::string_view introSound, int hiddenDucks);
    void onIntroDone();
    void onRunOver();
    void onWaveOver();

    const DuckLineRules& _rules;
    // At most one of these two exists.
    Ref<AbstractLevelRun> _currentRun;
    Ref<AbstractMexicanWave> _mexicanWave;
    /// The white screen that ends a wave.
    const Ref<platform::Sprite> _flyScreen = create<platform::Sprite>();
    /// The tutorial is being spoken.
    bool _intro = false;
};

} // namespace zorbel::game
