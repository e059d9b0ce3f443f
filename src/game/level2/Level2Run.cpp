/*
 * Judges taps on a row of ducks and plays the verdicts that the mediator sends back through
 * `wrongRight`. `_phase` decides what a tap means: it cuts the intro short, selects a duck in
 * play, or counts as a further answer while the wrong voices speak. When those voices end,
 * `RESET_RUN` goes out and the mediator calls `reset`, which lays out new ducks but keeps the
 * listeners and the number of mistakes. A right choice ends the run through the duck's own action,
 * which announces `RUN_OVER`.
 */
#include "game/level2/Level2Run.h"

#include "analytics/tracking/GameTracker.h"
#include "foundation/utils/IdleManager.h"
#include "game/level2/Level2Mediator.h"
#include "platform/display/MouseEvent.h"

#include <array>

namespace zorbel::game {

using namespace platform;
using namespace foundation;
using level2::DuckHandler;
using std::ranges::for_each;

namespace {

// Each place lies about 3.4 higher than the one before it, so the row climbs from 329 to 298.3.
constexpr std::array<double, DuckHandler::COUNT> DUCK_Y{329,    325.6,  322.2, 318.75, 315.35,
                                                        311.95, 308.55, 305.1, 301.7,  298.3};

} // namespace

void Level2Run::init(const Scene& scene, int target, std::string_view firstIntroSound) {
    _scene = scene;
    _targetNumber = target;
    _firstIntroSound = firstIntroSound;
    _idleManager = scene.createIdleWatcher();
    layOutDucks();
}

void Level2Run::start() {
    _phase = Phase::Intro;
    startIdleAnimation();
    _scene.graphics->addEventListener(MouseEvent::MOUSE_UP, this, &Level2Run::onRelease);
    _scene.graphics->addEventListener(MouseEvent::CLICK, this, &Level2Run::onClick);
    // In the capture phase this listener runs before those of the ducks below, and can keep a
    // click from them.
    _scene.graphics->addEventListener(MouseEvent::CLICK, this, &Level2Run::swallowJudgedClick, {.capture = true});
    _runQueue->play("introQueue", {_firstIntroSound, numbered("introRun", _targetNumber)},
                    {.onEnd = weakCallback(this, &Level2Run::onIntroDone)});
}

void Level2Run::sleep() {
    _hearsClicks = false;
    for_each(_ducks, &DuckHandler::sleep);
    _idleManager->sleep();
}

void Level2Run::wakeup() {
    if (_phase == Phase::Built) {
        return;
    }
    if (_phase == Phase::Intro || _phase == Phase::Play) {
        for_each(_ducks, &DuckHandler::wakeup);
    }
    // `sleep` cleared the flag. It comes back just for the phase in which taps are judged at their
    // click.
    _hearsClicks = _phase == Phase::Interrupted;
    _idleManager->wakeup();
}

void Level2Run::destroy() {
    // A `wakeup` that comes after this finds `Built` and does nothing.
    _phase = Phase::Built;
    _hearsClicks = false;
    for_each(std::exchange(_ducks, {}), &DuckHandler::destroy);
    _runQueue->stop();
    _idleManager->destroy();
    _scene.graphics->removeEventListeners(this);
    _scene.graphics->setButtonMode(false);
}

void Level2Run::startIdleAnimation() {
    for_each(_ducks, &DuckHandler::idle);
}

void Level2Run::wrongRight(bool right, DuckHandler& duck) {
    analytics::GameTracker::getInstance().trackChoice(right, 2);
    for_each(_ducks, &DuckHandler::removeInteraction);
    _hearsClicks = !right;
    _scene.graphics->setButtonMode(!right);
    if (right) {
        onRight(duck);
    } else {
        onWrong(duck);
    }
}

void Level2Run::reset() {
    for_each(std::exchange(_ducks, {}), &DuckHandler::destroy);
    layOutDucks();
    _phase = Phase::Play;
    _hearsClicks = false;
    _scene.graphics->setButtonMode(false);
    // `onWrong` put the watcher to sleep, and its idle listener is still in place from
    // `onIntroDone`.
    _idleManager->wakeup();
    for_each(_ducks, &DuckHandler::start);
}

void Level2Run::layOutDucks() {
    _ducks = buildDucks<DuckHandler>(_scene, DuckHandler::COUNT);
    DuckRow row(_scene, DuckHandler::COUNT);
    for (int place = 0; place < DuckHandler::COUNT; ++place) {
        row.seat(_ducks[place]->holder(), place, DUCK_Y.at(place));
    }
}

void Level2Run::onIntroDone() {
    _phase = Phase::Play;
    for_each(_ducks, &DuckHandler::start);
    _runQueue->stop();
    _idleManager->addEventListener(IdleEvent::IDLE, this, &Level2Run::onIdle);
    _idleManager->wakeup();
}

void Level2Run::onRelease(const MouseEvent& event) {
    if (_phase == Phase::Intro) {
        onIntroDone();
    }
    // No `else`: the release that cuts the intro short has just set `Play`, so the same tap also
    // selects the duck under it.
    if (_phase == Phase::Play) {
        _judgedTap = event.tapSerial();
        handleTap();
    }
}

void Level2Run::onClick(MouseEvent& event) {
    // Say tap 8 is judged wrong at its release, which sets `_hearsClicks`. Its own click follows
    // with serial 8 and is passed over; the click of tap 9 is judged.
    if (_hearsClicks && event.tapSerial() != _judgedTap) {
        handleTap();
    }
}

// One tap is one selection, so a duck must not hear the click that follows.
void Level2Run::swallowJudgedClick(MouseEvent& event) { // NOLINT(readability-make-member-function-const): a listener
    if (event.tapSerial() == _judgedTap) {
        event.stopPropagation();
    }
}

void Level2Run::handleTap() {
    // Cleared before the notification goes out, because a wrong verdict may come back from within
    // it and set both again.
    _hearsClicks = false;
    _scene.graphics->setButtonMode(false);
    if (const auto duck = duckUnderPointer(_ducks)) {
        sendNotification(Level2Mediator::DUCK_SELECTED, duck);
    } else {
        // A tap beside the ducks is no answer and costs no mistake.
        startIdleAnimation();
        for_each(_ducks, &DuckHandler::addInteraction);
    }
}

void Level2Run::onWrong(DuckHandler& duck) {
    ++_mistakes;
    // The old phase is tested while the new one is set. A second wrong tap during the voices
    // raises `_mistakes` and stops here, so the queue is not started over.
    if (std::exchange(_phase, Phase::Interrupted) == Phase::Interrupted) {
        return; // it counts, but the voices that are speaking go on
    }
    duck.wrong();
    _idleManager->invalidate();
    _idleManager->sleep();
    std::vector<std::string> voices{"wrong11"};
    // The first mistake gets one voice. From the second on, three voices name the tapped duck's
    // number and then the target, so with duck 3 tapped and target 7 the numbers are 3 and 7.
    if (_mistakes > 1) {
        voices = {"wrong21", numbered("wrong22", duck.getIndex()), numbered("wrong23", _targetNumber)};
    }
    _runQueue->play("wrongQueue", std::move(voices),
                    {.onEnd = weakCallback(this, &Level2Run::onWrongVoicesDone),
                     .onVoiceEnd = weakCallback(this, &Level2Run::onWrongVoiceEnd)});
}

// The target shows itself while its number is named.
void Level2Run::onWrongVoiceEnd(std::string_view voice) {
    // Matched by its beginning, because the duck's number is part of the name. The end of this
    // voice is the moment before the target's own voice.
    if (voice.starts_with("wrong22")) {
        targetDuck().highlight();
    }
}

void Level2Run::onWrongVoicesDone() {
    // After a first mistake nothing was highlighted, as no `wrong22` voice was in the queue.
    targetDuck().unhighlight();
    sendNotification(Level2Mediator::RESET_RUN);
}

void Level2Run::onRight(DuckHandler& chosen) {
    // In `Ending` a release is ignored, and `wakeup` leaves the ducks alone.
    _phase = Phase::Ending;
    cheer(_ducks, chosen);
    _runQueue->play("rightQueue", {"correct1"}, {});
}

void Level2Run::onIdle(const IdleEvent& event) { // NOLINT(readability-make-member-function-const): a listener
    say(numbered(event.count() == 1 ? "idle1_" : "idle2_", _targetNumber));
}

} // namespace zorbel::game
