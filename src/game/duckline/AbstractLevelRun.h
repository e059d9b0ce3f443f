// One run of a duck line: the child taps the ducks of a shuffled row in order, and each dives into a line below.
#pragma once

#include "game/core/Voices.h"
#include "game/duckline/AbstractDuckHandler.h"
#include "game/duckline/DuckLineRules.h"

#include <span>

namespace zorbel::foundation {
class IdleEvent;
} // namespace zorbel::foundation

namespace zorbel::game {

/// A tap arrives by two routes. The run's own hit test goes by bounding boxes, and knows only the wanted duck and those
/// already placed; it runs at a release during play, and at a click while a voice explains. A wrong answer comes only
/// from a duck's own click, through the controller. The run ends with `AbstractDuckHandler::RUN_OVER`.
class AbstractLevelRun : public platform::Notifier, public virtual foundation::IRunnable {
public:
    using Duck = AbstractDuckHandler;

    static constexpr double BEGIN_Y = 200;
    /// The sloping line, by the duck's number.
    static constexpr std::array END_Y{411.0, 407.6, 404.2, 400.75, 397.35, 393.95, 390.55, 387.1, 383.7, 380.3};

    explicit AbstractLevelRun(const DuckLineRules& rules) : _rules(rules) {}

    /// The targets are the ducks' numbers in the order of the row. Runs count from 1.
    void init(const Scene& scene, std::span<const int> targets, int hiddenDucks, std::string_view introSound,
              int runIndex);
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    void startIdleAnimation();
    void duckSelected(Duck& duck);
    void duckAlreadySelected(const Duck& duck);
    void placeDuck(Duck& duck);
    /// The right duck has come up again.
    void checkRunOver();
    void duckHidden();
    void duckAppeared();
    /// The wrong answers given for the numbers found so far.
    [[nodiscard]] int getMistakes() const { return _grandTotalMistakes; }

private:
    enum class Phase { Built, Intro, Play, WrongAnswer, RightAnimation };

    void layOutRow(std::span<const int> targets);
    [[nodiscard]] Ref<platform::DisplayObjectContainer> takeHolder(Duck& duck) const;
    void enter(Phase phase);
    void hitTest();
    void onRelease();
    void onClick();
    void onIntroDone();
    void onRight(Duck& chosen);
    void onRightVoicesDone();
    void onWrong(Duck& duck);
    void onWrongVoiceEnd(std::string_view voice);
    void onWrongVoicesDone();
    void enableDucks();
    void onIdle(const foundation::IdleEvent& event);
    [[nodiscard]] bool isComplete() const { return _wanted < 1 || _wanted > _rules.ducks; }

    const DuckLineRules& _rules;
    Scene _scene;
    std::vector<Ref<Duck>> _ducks;
    Ref<foundation::IdleManager> _idleManager;
    const Ref<VoiceQueue> _voices = create<VoiceQueue>();
    /// The badge that shows the number wanted.
    Ref<platform::MovieClip> _currentNumber;
    std::string _firstIntroSound;
    Phase _phase = Phase::Built;
    int _runIndex = 1;
    int _wanted = 1;
    /// The wrong answers given for the number wanted now.
    int _mistakes = 0;
    int _grandTotalMistakes = 0;
    int _hiddenDucks = 0;
    bool _hearsClicks = false;
};

} // namespace zorbel::game
