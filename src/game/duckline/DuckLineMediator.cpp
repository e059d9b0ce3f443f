/*
 * Leads a visit through run, wave, run, wave, and passes the ducks' notifications to the run in
 * play. The run is disposed of before its wave is built, and the wave before the next run, so the
 * two never share the scene. `_currentRunIndex` moves on as soon as a run ends, so during a wave
 * it already names the run to come.
 */
#include "game/duckline/DuckLineMediator.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "game/core/SoundIDs.h"
#include "game/duckline/AbstractLevelRun.h"
#include "game/duckline/AbstractMexicanWave.h"
#include "platform/display/Stage.h"
#include "sound/SoundManager.h"

namespace zorbel::game {

using namespace platform;
using foundation::MovieClipHelpers::removeFromParent;
using Duck = AbstractDuckHandler;

DuckLineMediator::DuckLineMediator(const DuckLineRules& rules, Ref<Sprite> view)
    : GameLevel(rules.level, rules.id, std::move(view)), _rules(rules) {
    constexpr std::uint32_t WHITE = 0xFFFFFF;

    _flyScreen->graphics().beginFill(WHITE);
    _flyScreen->graphics().drawRect(0, 0, LogicConsts::WIDTH, LogicConsts::HEIGHT);
}

void DuckLineMediator::setUpPlay(bool isBeginner) {
    _intro = false;
    createRun(firstRunVoice(isBeginner || _rules.isOddThenEven()), 0);
}

void DuckLineMediator::beginPlay(std::string_view intro) {
    _currentRun->startIdleAnimation();
    // The tutorial has to be heard to its end; a click cuts any other intro short.
    _intro = intro == SoundIDs::LEVEL_TUTORIAL;
    if (!_intro) {
        Stage::getInstance().addEventListener(MouseEvent::CLICK, this, &DuckLineMediator::onIntroDone);
    }
    _voice->play(intro, weakCallback(this, &DuckLineMediator::onIntroDone));
}

void DuckLineMediator::onSleep() {
    if (_currentRun) {
        _currentRun->sleep();
    } else if (_mexicanWave) {
        _mexicanWave->sleep();
    }
}

void DuckLineMediator::onWakeup() {
    // During the tutorial the run has not been started yet, so it is not woken; onIntroDone starts
    // it.
    if (_currentRun && !_intro) {
        _currentRun->wakeup();
    } else if (_mexicanWave) {
        _mexicanWave->wakeup();
    }
}

void DuckLineMediator::tearDownPlay() {
    // A run that only waits for its last voices ends here, so a child who leaves then still has the win.
    _soundManager->stopVoice();
    dispose(_mexicanWave);
    dispose(_currentRun);
    Stage::getInstance().removeEventListener(MouseEvent::CLICK, this, &DuckLineMediator::onIntroDone);
    removeFromParent(_flyScreen);
}

std::vector<std::string_view> DuckLineMediator::ownInterests() const {
    return {Duck::RUN_OVER,   Duck::DUCK_SELECTED,       Duck::PLACE_DUCK,    Duck::CUCARACHA_OVER,
            Duck::DUCK_HIDEN, Duck::RIGHT_ANIM_FINISHED, Duck::DUCK_APPEARED, Duck::DUCK_ALREADY_SELECTED};
}

void DuckLineMediator::onNotification(const Notification& notification) {
    const std::string& name = notification.name;
    const auto duck = notification.body.object<Duck>();
    // This second reference keeps the run alive until its method returns, even if the call leads
    // to onRunOver, which disposes of `_currentRun`.
    const auto run = _currentRun;
    if (!run) {
        // With no run in play, the end of the wave is the one message that counts; whatever else
        // the ducks send is dropped.
        if (name == Duck::CUCARACHA_OVER) {
            onWaveOver();
        }
    } else if (name == Duck::RUN_OVER) {
        onRunOver();
    } else if (name == Duck::RIGHT_ANIM_FINISHED) {
        run->checkRunOver();
    } else if (name == Duck::DUCK_HIDEN) {
        run->duckHidden();
    } else if (name == Duck::DUCK_APPEARED) {
        run->duckAppeared();
    } else if (duck && name == Duck::DUCK_SELECTED) {
        run->duckSelected(*duck);
    } else if (duck && name == Duck::DUCK_ALREADY_SELECTED) {
        run->duckAlreadySelected(*duck);
    } else if (duck && name == Duck::PLACE_DUCK) {
        run->placeDuck(*duck);
    }
}

void DuckLineMediator::createRun(std::string_view introSound, int hiddenDucks) {
    const auto run = create<AbstractLevelRun>(_rules);
    run->init(_scene, drawTargets(_rules.ducks), hiddenDucks, introSound, _currentRunIndex);
    // Set once init has returned, so a notification sent during init finds no run.
    _currentRun = run;
}

void DuckLineMediator::onIntroDone() {
    _intro = false;
    _voice->forget();
    Stage::getInstance().removeEventListener(MouseEvent::CLICK, this, &DuckLineMediator::onIntroDone);
    if (!isLeaving()) {
        _currentRun->start();
    }
}

void DuckLineMediator::onRunOver() {
    const int finishedRun = _currentRunIndex++;
    // The mistakes must be read before the run is disposed of, and the answers are counted before
    // the visit is judged. Judging comes ahead of the test for leaving, so a finished visit is
    // judged even when no wave follows.
    countAnswers(_rules.ducks, _currentRun->getMistakes());
    dispose(_currentRun);
    const std::string_view outro = finishedRun == TOTAL_RUNS ? judgeVisit() : "";
    if (!isLeaving()) {
        _mexicanWave = create<AbstractMexicanWave>(_rules);
        _mexicanWave->init(_scene, _flyScreen, finishedRun, outro);
        _mexicanWave->start();
    }
}

void DuckLineMediator::onWaveOver() {
    dispose(_mexicanWave);
    // After the first run the index is 2, and a second run follows; after the second it is 3, and
    // the visit ends with the white screen still up.
    if (_currentRunIndex > TOTAL_RUNS) {
        returnToMap();
        return;
    }
    removeFromParent(_flyScreen);
    // The second run starts with every duck hidden, where the first had none, and without passing
    // through beginPlay.
    createRun(_rules.isOddThenEven() ? "introRun02" : "introRun01", _rules.ducks);
    _currentRun->start();
}

} // namespace zorbel::game
