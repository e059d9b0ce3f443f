// The end of a run: the ducks of the finished line jump from left to right, and the level fades to white.
#pragma once

#include "game/core/Voices.h"
#include "game/duckline/AbstractDuckHandler.h"
#include "game/duckline/DuckLineRules.h"

namespace zorbel::game {

/// The fade waits for the voices, and for the duck with the line's second highest number to come up from its jump.
/// Then the wave sends `AbstractDuckHandler::CUCARACHA_OVER`.
class AbstractMexicanWave : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// The length of the fade.
    static constexpr int FRAMES = 10;
    static constexpr std::string_view ACTION_JUMP = "duckJump";

    explicit AbstractMexicanWave(const DuckLineRules& rules) : _rules(rules) {}

    /// The white screen stays on display afterwards. The outro, if any, follows the run's own closing words.
    void init(const Scene& scene, Ref<platform::Sprite> flyScreen, int finishedRun, std::string_view outro = {});
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    using Duck = AbstractDuckHandler;

    struct Jumper {
        Ref<Duck> duck;
        Ref<actions::IAction> jump{};
    };

    void onBeat();
    void jump(Jumper& jumper);
    void onJumpComplete(const actions::ActionEvent& event);
    void onShowComplete(const actions::ActionEvent& event);
    void onVoicesDone() { _queueDone = true; }
    void onFrame();

    const DuckLineRules& _rules;
    Scene _scene;
    Ref<platform::Sprite> _flyScreen;
    std::vector<Ref<Duck>> _ducks;
    /// The ducks of the line, from its left end.
    std::vector<Jumper> _jumpers;
    std::size_t _nextJumper = 0;
    /// The duck whose coming up lets the fade begin.
    Ref<Duck> _fadeCue;
    Ref<actions::IAction> _waitAction;
    const Ref<VoiceQueue> _endQueue = create<VoiceQueue>();
    std::vector<std::string> _endVoices;
    std::vector<Ref<sound::Sound>> _cheers;
    bool _queueDone = false;
    int _frames = 0;
};

} // namespace zorbel::game
