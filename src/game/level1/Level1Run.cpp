#include "game/level1/Level1Run.h"

#include "analytics/tracking/GameTracker.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/utils/IdleManager.h"
#include "game/level1/EggCounter.h"
#include "game/level1/Level1Mediator.h"
#include "platform/display/MouseEvent.h"

namespace zorbel::game {

using namespace platform;
using namespace foundation;
using actions::ActionEvent;

namespace {

constexpr double EGG_Y = 225.3;
/// The egg shakes: a hint on its own, and a step of every wrong verdict.
constexpr std::string_view SHAKE = "badEnd";

} // namespace

void Level1Run::init(const Scene& scene, int target, std::string_view firstIntroSound) {
    _scene = scene;
    _targetNumber = target;
    _firstIntroSound = firstIntroSound;
    _eggMC = MovieClipHelpers::extract<MovieClip>(scene.graphics, "eggMC");
    _eggMC->gotoAndStop(1);
    _eggMC->setY(EGG_Y);
    if (const auto rocking = _eggMC->member<MovieClip>("egg")) {
        rocking->play();
    }
    showNumber(MovieClipHelpers::extract(scene.graphics, "tf_number"), target, /*bold=*/true);
    _idleManager = scene.createIdleWatcher();
    createCounter();
}

void Level1Run::start() {
    _phase = Phase::Intro;
    _eggCounter->start();
    _eggMC->addEventListener(MouseEvent::CLICK, this, &Level1Run::onEggClick);
    _runQueue->play("introQueue", {_firstIntroSound, numbered("introRun", _targetNumber)},
                    {.onEnd = weakCallback(this, &Level1Run::onIntroDone)});
}

void Level1Run::sleep() {
    _eggMC->removeEventListeners(this);
    if (_eggCounter) {
        _eggCounter->sleep();
    }
    _idleManager->sleep();
}

void Level1Run::wakeup() {
    if (_phase == Phase::Built) {
        return;
    }
    if (_eggCounter) {
        _eggCounter->wakeup();
    }
    if (_phase == Phase::Intro || _phase == Phase::WrongVerdict) {
        _eggMC->addEventListener(MouseEvent::CLICK, this, &Level1Run::onEggClick);
    }
    _idleManager->wakeup();
}

void Level1Run::destroy() {
    _phase = Phase::Built;
    dispose(_eggCounter);
    _idleManager->destroy();
    forgetClosingAction();
    _eggMC->removeEventListeners(this);
    _runQueue->stop();
}

void Level1Run::tapOver(bool right, bool isLastRun) {
    const int clicks = _eggCounter->getClicks();
    dispose(_eggCounter);
    analytics::GameTracker::getInstance().trackChoice(right, 1);
    if (right) {
        _phase = Phase::RightVerdict;
        _endAction = _scene.action(isLastRun ? "endLevel" : "end");
    } else {
        _phase = Phase::WrongVerdict;
        ++_mistakes;
        _endAction = _scene.action(wrongActionId(clicks));
        _eggMC->addEventListener(MouseEvent::CLICK, this, &Level1Run::onEggClick);
    }
    // A group cannot start a step that a hint has left running.
    _scene.actionPlayer->stopAction(SHAKE, {.callLater = false});
    // It is stopped when a hint cuts off one of its steps, and the run must go on then too.
    _endAction->addEventListener(ActionEvent::STOPPED, this, &Level1Run::onClosingActionEnd);
    _endAction->addEventListener(ActionEvent::COMPLETE, this, &Level1Run::onClosingActionEnd);
    _scene.restart(_endAction);
}

void Level1Run::createCounter() {
    _eggCounter = create<EggCounter>();
    _eggCounter->init(_scene, _eggMC, _targetNumber);
}

void Level1Run::onIntroDone() {
    _phase = Phase::Series;
    _eggMC->removeEventListeners(this);
    _runQueue->stop();
    _idleManager->addEventListener(IdleEvent::IDLE, this, &Level1Run::onIdle);
    _idleManager->wakeup();
}

void Level1Run::onEggClick() {
    if (_phase == Phase::Intro) {
        onIntroDone();
    } else if (const auto verdict = _endAction; _phase == Phase::WrongVerdict) {
        resetSeries();
        verdict->stop();
        _eggCounter->forceClick();
    }
}

std::string Level1Run::wrongActionId(int clicks) const {
    if (clicks > EggCounter::MOST_TAPS) {
        return "badOver";
    }
    return numbered(_mistakes == 1 ? "badEnd1" : "badEnd2", _targetNumber);
}

void Level1Run::onClosingActionEnd(const ActionEvent& event) {
    if (event.action() != _endAction) {
        return; // only one of its steps
    }
    if (_phase == Phase::RightVerdict) {
        forgetClosingAction();
        sendNotification(Level1Mediator::RUN_OVER);
    } else {
        resetSeries();
    }
}

void Level1Run::forgetClosingAction() {
    if (const auto action = std::exchange(_endAction, nullptr)) {
        action->removeEventListeners(this);
    }
}

void Level1Run::resetSeries() {
    _phase = Phase::Series;
    forgetClosingAction();
    _eggMC->removeEventListeners(this);
    _eggMC->gotoAndStop(1);
    createCounter();
    _eggCounter->start();
    _idleManager->invalidate();
}

void Level1Run::onIdle(const IdleEvent& event) {
    const bool isFirst = event.count() == 1;
    // A finger resting on the egg lets the hints run on into a verdict. The shake would take the egg from a hatching,
    // which would end there, and leave the next egg on the shake's last frame.
    if (!isFirst && _phase == Phase::Series) {
        _scene.restart(SHAKE);
    }
    say(numbered(isFirst ? "idle1_" : "idle2_", _targetNumber));
}

} // namespace zorbel::game
