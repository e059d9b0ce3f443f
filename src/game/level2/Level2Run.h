// One run of level 2: a number is named, and the child taps ducklings until it is the one that wears it.
#pragma once

#include "game/core/Voices.h"
#include "game/level2/DuckHandler.h"

namespace zorbel::foundation {
class IdleEvent;
} // namespace zorbel::foundation

namespace zorbel::platform {
class MouseEvent;
} // namespace zorbel::platform

namespace zorbel::game {

/// In play a tap is judged at its release. While the wrong voices speak it is judged at its click.
class Level2Run final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    void init(const Scene& scene, int target, std::string_view firstIntroSound);
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    void startIdleAnimation();
    /// Plays the controller's verdict on a selection.
    void wrongRight(bool right, level2::DuckHandler& duck);
    /// Goes on with fresh ducks.
    void reset();

private:
    enum class Phase { Built, Intro, Play, Interrupted, Ending };

    void layOutDucks();
    void onIntroDone();
    void onRelease(const platform::MouseEvent& event);
    void onClick(platform::MouseEvent& event);
    void swallowJudgedClick(platform::MouseEvent& event);
    void handleTap();
    void onWrong(level2::DuckHandler& duck);
    void onWrongVoiceEnd(std::string_view voice);
    void onWrongVoicesDone();
    void onRight(level2::DuckHandler& chosen);
    void onIdle(const foundation::IdleEvent& event);
    [[nodiscard]] level2::DuckHandler& targetDuck() const { return *_ducks.at(_targetNumber - 1); }

    Scene _scene;
    std::vector<Ref<level2::DuckHandler>> _ducks;
    Ref<foundation::IdleManager> _idleManager;
    const Ref<VoiceQueue> _runQueue = create<VoiceQueue>();
    std::string _firstIntroSound;
    Phase _phase = Phase::Built;
    int _targetNumber = 0;
    int _mistakes = 0;
    /// The serial of the last tap that was judged at its release.
    int _judgedTap = -1;
    bool _hearsClicks = false;
};

} // namespace zorbel::game
