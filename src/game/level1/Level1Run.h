// One run of level 1: a number is named, and the child taps the egg until a series has that many taps.
#pragma once

#include "game/core/Scene.h"
#include "game/core/Voices.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::foundation {
class IdleEvent;
} // namespace zorbel::foundation

namespace zorbel::game {

class EggCounter;

/// Sends `Level1Mediator::RUN_OVER` when the egg has hatched.
class Level1Run final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// The first voice, if any, comes before the one that names the target.
    void init(const Scene& scene, int target, std::string_view firstIntroSound = {});
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    /// Plays the verdict on a series. After a wrong one, a new series begins when that ends, or with the next tap.
    void tapOver(bool right, bool isLastRun = false);

private:
    enum class Phase { Built, Intro, Series, WrongVerdict, RightVerdict };

    void createCounter();
    void onIntroDone();
    /// Heard only while a tap cuts something short.
    void onEggClick();
    [[nodiscard]] std::string wrongActionId(int clicks) const;
    void onClosingActionEnd(const actions::ActionEvent& event);
    void forgetClosingAction();
    void resetSeries();
    void onIdle(const foundation::IdleEvent& event);

    Scene _scene;
    Ref<platform::MovieClip> _eggMC;
    Ref<EggCounter> _eggCounter;
    Ref<foundation::IdleManager> _idleManager;
    Ref<actions::IAction> _endAction;
    const Ref<VoiceQueue> _runQueue = create<VoiceQueue>();
    std::string _firstIntroSound;
    Phase _phase = Phase::Built;
    int _targetNumber = 0;
    int _mistakes = 0;
};

} // namespace zorbel::game
