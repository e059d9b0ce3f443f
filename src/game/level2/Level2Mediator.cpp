/*
 * Leads a visit through its runs and then the closing dance. A tapped duck arrives as a
 * notification, is compared with the target, counted as an answer and handed back to the run as a
 * verdict; the end of a run builds the next one or the dance. The run is disposed of before the
 * dance is made, so sleep and wakeup have one of the two to pass on to.
 */
#include "game/level2/Level2Mediator.h"

#include "game/core/LogicConsts.h"
#include "game/core/SoundIDs.h"
#include "game/level2/EndLevelAnimation.h"
#include "game/level2/Level2Run.h"

namespace zorbel::game {

using namespace platform;

Level2Mediator::Level2Mediator(Ref<Sprite> view) : GameLevel(2, LogicConsts::SECOND_LEVEL, std::move(view)) {}

void Level2Mediator::setUpPlay(bool isBeginner) {
    // The targets and the badge come first, because `createRun` reads the target and writes it on
    // the badge.
    _targets = drawTargets(POSSIBLE_TARGETS);
    _currentNumber = _scene.addBadge(1);
    createRun(firstRunVoice(isBeginner));
}

void Level2Mediator::beginPlay(std::string_view intro) {
    _currentRun->startIdleAnimation();
    _voice->play(numbered(intro, target()), weakCallback(this, &Level2Mediator::startRun));
}

void Level2Mediator::onSleep() {
    if (_currentRun) {
        _currentRun->sleep();
    } else if (_endLevelAnim) {
        _endLevelAnim->sleep();
    }
}

void Level2Mediator::onWakeup() {
    if (_currentRun) {
        _currentRun->wakeup();
    } else if (_endLevelAnim) {
        _endLevelAnim->wakeup();
    }
}

void Level2Mediator::tearDownPlay() {
    dispose(_currentRun);
    dispose(_endLevelAnim);
    dismiss(_currentNumber);
}

std::vector<std::string_view> Level2Mediator::ownInterests() const {
    return {RUN_OVER, DUCK_SELECTED, RESET_RUN, ALL_END_ANIMATIONS_FINISHED};
}

void Level2Mediator::onNotification(const Notification& notification) {
    // This reference keeps the run alive until the handler returns, even when `onRunOver` disposes
    // of it.
    const auto run = _currentRun;
    if (notification.name == ALL_END_ANIMATIONS_FINISHED) {
        returnToMap();
    } else if (run && notification.name == RUN_OVER) {
        onRunOver();
    } else if (run && notification.name == RESET_RUN) {
        run->reset();
    } else if (const auto duck = notification.body.object<level2::DuckHandler>(); run && duck) {
        const bool right = duck->getIndex() == target();
        countAnswer(right);
        run->wrongRight(right, *duck);
    }
}

void Level2Mediator::createRun(std::string_view firstIntroSound) {
    showNumber(_currentNumber, target());
    const auto run = create<Level2Run>();
    run->init(_scene, target(), firstIntroSound);
    _currentRun = run;
}

void Level2Mediator::startRun() {
    // The intro voice may end when the level is already being left, and then no run may start.
    if (!isLeaving()) {
        _currentRun->start();
    }
}

void Level2Mediator::onRunOver() {
    dispose(_currentRun);
    // The index counts from 1. After run 3 it becomes 4 and a last run is built; after run 4 it
    // becomes 5 and the dance begins.
    if (++_currentRunIndex <= TOTAL_RUNS) {
        createRun(numbered(SoundIDs::LEVEL_INTRO1, target()));
        startRun();
        return;
    }
    dismiss(_currentNumber);
    say(judgeVisit());
    _endLevelAnim = create<EndLevelAnimation>();
    _endLevelAnim->init(_scene);
    _endLevelAnim->start();
}

} // namespace zorbel::game
