/*
 * Plays a visit as a row of runs with one target each. The first run is created in `setUpPlay` but
 * starts only when the intro voice has ended. `TAP_OVER` counts an answer and passes the verdict
 * to the current run, while `RUN_OVER` disposes of that run and leads to the next one or to the
 * closing voice and the map.
 */
#include "game/level1/Level1Mediator.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "game/core/LogicConsts.h"
#include "game/level1/Level1Run.h"

namespace zorbel::game {

using namespace platform;
using namespace foundation;

Level1Mediator::Level1Mediator(Ref<Sprite> view) : GameLevel(1, LogicConsts::FIRST_LEVEL, std::move(view)) {}

void Level1Mediator::setUpPlay(bool isBeginner) {
    MovieClipHelpers::removeMouseInteraction(_scene.graphics);
    // The movie is as the last visit left it.
    for (const auto& clip : MovieClipHelpers::getChildrens(_scene.graphics)) {
        clip->gotoAndStop(1);
    }
    // The targets must be drawn first, as `createRun` reads the one for the current run.
    _targets = drawTargets(isBeginner ? POSSIBLE_BEGINNER_TARGETS : POSSIBLE_TARGETS);
    createRun(firstRunVoice(isBeginner));
}

void Level1Mediator::beginPlay(std::string_view intro) {
    _voice->play(intro, weakCallback(this, &Level1Mediator::startRun));
}

void Level1Mediator::onSleep() {
    if (_currentRun) {
        _currentRun->sleep();
    }
}

void Level1Mediator::onWakeup() {
    if (_currentRun) {
        _currentRun->wakeup();
    }
}

void Level1Mediator::tearDownPlay() {
    dispose(_currentRun);
}

void Level1Mediator::onNotification(const Notification& notification) {
    if (notification.name == RUN_OVER) {
        onRunOver();
    } else if (const auto run = _currentRun) {
        const bool right = notification.body.isTruthy();
        countAnswer(right);
        // The local reference keeps the run alive through this call, even if it leads to
        // `onRunOver` and clears `_currentRun`.
        run->tapOver(right, _currentRunIndex == TOTAL_RUNS);
    }
}

void Level1Mediator::createRun(std::string_view firstIntroSound) {
    const auto run = create<Level1Run>();
    run->init(_scene, _targets.at(_currentRunIndex - 1), firstIntroSound);
    _currentRun = run;
}

void Level1Mediator::startRun() {
    if (!isLeaving()) {
        _currentRun->start();
    }
}

void Level1Mediator::onRunOver() {
    dispose(_currentRun);
    // The run index counts from 1: after run 1 it becomes 2 and picks `_targets[1]`, and after run
    // 4 it becomes 5, which ends the visit.
    if (++_currentRunIndex > TOTAL_RUNS) {
        _voice->play(judgeVisit(), weakCallback(this, &Level1Mediator::returnToMap));
    } else {
        createRun();
        startRun();
    }
}

} // namespace zorbel::game
