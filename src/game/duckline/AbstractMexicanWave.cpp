/*
 * Joins two tracks in onFrame. On one, onBeat sends ducks leaping, the end of a leap brings its
 * duck up again, and the cue duck's return puts up the white screen and starts the frame callback.
 * On the other, the voice queue sets `_queueDone` when it ends. A wave object serves one run,
 * since nothing resets `_nextJumper` or `_frames`.
 */
#include "game/duckline/AbstractMexicanWave.h"

#include "actions/EnterFrameBeacon.h"
#include "actions/clip/ClipActions.h"
#include "actions/timer/TimerActions.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "sound/SoundManager.h"

namespace zorbel::game {

using namespace platform;
using namespace actions;
using namespace foundation;

namespace {

constexpr Milliseconds BEAT{800};
constexpr int FRAMES_AT_FULL_WHITE = 5;
constexpr int CROWD_CHANNEL = 3;

} // namespace

void AbstractMexicanWave::init(const Scene& scene, Ref<Sprite> flyScreen, int finishedRun, std::string_view outro) {
    _scene = scene;
    _flyScreen = std::move(flyScreen);
    _ducks = buildDucks<Duck>(scene, _rules.ducks);
    // Gathers the numbers in the order they were asked for, which is also the order of the leaps.
    // After the second run of level 6 they are 2, 4, 6, 8, 10; in level 5 they fall from 10 to 1.
    for (int place = 0; place < _rules.askedPerRun(); ++place) {
        const int number = _rules.firstOfRun(finishedRun) + place * _rules.step;
        if (const auto duck = std::ranges::find(_ducks, number, &Duck::getIndex); duck != _ducks.end()) {
            _jumpers.push_back({*duck});
        }
    }
    // The second highest number is last but one in a rising line and at index 1 in a falling one:
    // 9 in level 3, 4 in level 4. With fewer than two jumpers, `at` throws.
    _fadeCue = _jumpers.at(_rules.step > 0 ? _jumpers.size() - 2 : 1).duck;
    _endVoices = {_rules.isOddThenEven() ? numbered("outroRun", finishedRun) : "outroRun", std::string(outro)};
}

void AbstractMexicanWave::start() {
    const auto sounds = engine::GameEngineFacade::getInstance().soundManager();
    _cheers = {sounds->playSFX("jump_duck"), sounds->play(CROWD_CHANNEL, "kids")};
    _endQueue->play("level3EndQueue", _endVoices, {.onEnd = weakCallback(this, &AbstractMexicanWave::onVoicesDone)});
    _waitAction = create<WaitAction>("wait", BEAT);
    _waitAction->addEventListener(ActionEvent::COMPLETE, this, &AbstractMexicanWave::onBeat);
    _scene.actionPlayer->registerAction(_waitAction);
    std::ranges::for_each(_ducks, &Duck::startEndAction);
    // The first beat comes without a wait. Each level needs five beats, so four waits of 800 ms
    // follow.
    onBeat();
}

void AbstractMexicanWave::sleep() {
    EnterFrameBeacon::getInstance().removeCallback(this, &AbstractMexicanWave::onFrame);
}

void AbstractMexicanWave::wakeup() {
    EnterFrameBeacon::getInstance().addCallback(this, &AbstractMexicanWave::onFrame);
}

void AbstractMexicanWave::destroy() {
    sleep();
    _queueDone = false;
    _endQueue->stop();
    std::ranges::for_each(std::exchange(_cheers, {}), [](Ref<sound::Sound> cheer) { dispose(cheer); });
    _scene.discard(std::exchange(_waitAction, nullptr));
    for (const auto& [duck, jump] : std::exchange(_jumpers, {})) {
        duck->getShowAction()->removeEventListeners(this);
        _scene.discard(jump);
    }
    std::ranges::for_each(std::exchange(_ducks, {}), &Duck::destroy);
}

void AbstractMexicanWave::onBeat() {
    for (int together = 0; together < _rules.jumpers && _nextJumper < _jumpers.size(); ++together) {
        jump(_jumpers[_nextJumper++]);
    }
    if (_nextJumper < _jumpers.size()) {
        _scene.restart(_waitAction);
    }
}

void AbstractMexicanWave::jump(Jumper& jumper) {
    const auto& clip = jumper.duck->getGraphics();
    jumper.duck->stopAllActions();
    clip->gotoAndStop(numbered("lvl", _rules.level));
    showDuckNumber(*clip, jumper.duck->getIndex());
    const auto leaping = MovieClipHelpers::extract<MovieClip>(clip, "duck_tulup");
    MovieClipHelpers::gotoAndStopRecursive(leaping);
    showDuckNumber(*MovieClipHelpers::extract<MovieClip>(leaping, "figure"), jumper.duck->getIndex());
    // Kept in the jumper because onJumpComplete finds the duck by its action.
    jumper.jump = create<MCPlayAction>(numbered(ACTION_JUMP, jumper.duck->getIndex() - 1), leaping, "end", 1, "start");
    jumper.jump->addEventListener(ActionEvent::COMPLETE, this, &AbstractMexicanWave::onJumpComplete);
    _scene.actionPlayer->registerAction(jumper.jump);
    _scene.restart(jumper.jump);
}

void AbstractMexicanWave::onJumpComplete(const ActionEvent& event) {
    if (const auto jumper = std::ranges::find(_jumpers, event.action(), &Jumper::jump); jumper != _jumpers.end()) {
        jumper->duck->show();
        // After the duck's own listener, so that the cheering takes the place of its idling.
        jumper->duck->getShowAction()->addEventListener(ActionEvent::COMPLETE, this,
                                                        &AbstractMexicanWave::onShowComplete);
    }
}

void AbstractMexicanWave::onShowComplete(const ActionEvent& event) {
    const auto duck = std::ranges::find(_ducks, event.action(), &Duck::getShowAction);
    if (duck == _ducks.end()) {
        return;
    }
    (*duck)->startEndAction();
    // In a falling line the cue leaps early, in level 5 on the first beat, so other ducks may
    // still have their turn to come.
    if (*duck == _fadeCue) {
        _flyScreen->setAlpha(0);
        _scene.graphics->addChild(_flyScreen);
        wakeup();
    }
}

void AbstractMexicanWave::onFrame() {
    if (!_queueDone) {
        return;
    }
    // Counts frames from the end of the voices: alpha is 0.1 on the first and 1 on the tenth, and
    // the fifteenth ends the wave. The callback goes before the notification is sent, because the
    // receiver may dispose of the wave.
    _flyScreen->setAlpha(static_cast<double>(++_frames) / FRAMES);
    if (_frames == FRAMES + FRAMES_AT_FULL_WHITE) {
        sleep();
        sendNotification(Duck::CUCARACHA_OVER);
    }
}

} // namespace zorbel::game
