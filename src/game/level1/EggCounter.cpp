/*
 * Counts taps on the egg and ends the series when the next tap takes too long. Each tap goes
 * through `forceClick`, which raises the count, floats its number, says it aloud and sets
 * `_deadline`, while `checkDeadline` compares the frame time with that deadline. Both endings, a
 * missed deadline and one tap too many, stop listening before they send the verdict.
 */
#include "game/level1/EggCounter.h"

#include "actions/EnterFrameBeacon.h"
#include "actions/motion/TweenAction.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "game/level1/Level1Mediator.h"
#include "platform/display/MouseEvent.h"
#include "sound/SoundManager.h"

#include <algorithm>

namespace zorbel::game {

using namespace platform;
using namespace actions;

void TapAnimation::init(const Scene& scene, DisplayObjectContainer& egg, Point from, int number) {
    constexpr Milliseconds DURATION{300};
    constexpr double RISE = 500;

    _scene = scene;
    _clip = createLibraryClip("ph_hint");
    _clip->setPosition(from);
    egg.addChild(_clip);
    showNumber(_clip, number, /*bold=*/true);
    const std::vector<TweenProperty> properties{
        {"y", from.y, from.y - RISE}, {"alpha", 1.0, 0.0}, {"scaleY", 0.5, 1.0}, {"scaleX", 0.5, 1.0}};
    _tween = create<TweenAction>("", _clip, DURATION, 1, nullptr, properties);
    scene.actionPlayer->registerAction(_tween);
    engine::GameEngineFacade::getInstance().soundManager()->playSFX("eggKnock");
}

void TapAnimation::start() {
    _tween->addEventListener(ActionEvent::COMPLETE, this, &TapAnimation::onTweenComplete);
    _scene.restart(_tween);
}

void TapAnimation::destroy() {
    dismiss(_clip);
    _scene.discard(std::exchange(_tween, nullptr));
}

void EggCounter::init(const Scene& scene, Ref<MovieClip> egg, int target) {
    _scene = scene;
    _eggMC = std::move(egg);
    _target = target;
}

void EggCounter::start() {
    foundation::MovieClipHelpers::enableMouseInteraction(_eggMC, /*stopAtEnabled=*/false);
    _eggMC->addEventListener(MouseEvent::CLICK, this, &EggCounter::forceClick);
}

void EggCounter::sleep() {
    stopListening();
    _sleepTime = now();
}

void EggCounter::wakeup() {
    _eggMC->addEventListener(MouseEvent::CLICK, this, &EggCounter::forceClick);
    if (const auto since = std::exchange(_sleepTime, std::nullopt); since && _clicks > 0) {
        // A sleep of 5000 ms moves a deadline of 12000 to 17000, so the child keeps the time that
        // was left. The last tap moves too, or the next gap would include the sleep. Before the
        // first tap there is no deadline to move.
        _deadline += now() - *since;
        _lastTapTime += now() - *since;
        EnterFrameBeacon::getInstance().addCallback(this, &EggCounter::checkDeadline);
    }
}

void EggCounter::destroy() {
    // Must come before the reset, because `stopListening` can take the listeners off only while
    // `_eggMC` is set.
    stopListening();
    _eggMC.reset();
    std::ranges::for_each(std::exchange(_taps, {}), &TapAnimation::destroy);
}

void EggCounter::forceClick() {
    if (!_eggMC) {
        return;
    }
    ++_clicks;
    floatNumber();
    // The eleventh tap still floats its number, but is not said aloud and ends the series as wrong
    // without waiting for a deadline.
    if (_clicks > MOST_TAPS) {
        stopListening();
        sendNotification(Level1Mediator::TAP_OVER, false);
        return;
    }
    say(std::to_string(_clicks));
    moveDeadline();
    EnterFrameBeacon::getInstance().addCallback(this, &EggCounter::checkDeadline);
}

void EggCounter::floatNumber() {
    constexpr Point FROM_POINTER{-50, -50};

    const auto tap = _taps.emplace_back(create<TapAnimation>());
    tap->init(_scene, *_eggMC, _eggMC->mousePosition() + FROM_POINTER, _clicks);
    tap->addEventListener(TapAnimation::CLOSE, this, &EggCounter::onNumberGone);
    tap->start();
}

void EggCounter::onNumberGone(const Event& event) {
    const auto tap = event.target<TapAnimation>();
    tap->destroy();
    std::erase(_taps, tap);
}

void EggCounter::moveDeadline() {
    constexpr int TAPS_WITHOUT_RHYTHM = 2;

    const Milliseconds gap = now() - std::exchange(_lastTapTime, now());
    // With a target of 1 or 2, taps beyond the target match neither branch and leave the deadline
    // where it was, so they win no extra time.
    if (_clicks <= std::min(_target, TAPS_WITHOUT_RHYTHM)) {
        _deadline = now() + DEFAULT_OFFSET;
    } else if (_target > TAPS_WITHOUT_RHYTHM) {
        _gaps += gap;
        // The gap between the first two taps is left out, so the third tap divides by 1. With a
        // target of 4 and taps at 1000, 1600, 2100 and 2700 ms, the deadlines are 3000, 3600, then
        // 2100 + 2 * 500 / 1 = 3100 and 2700 + 2 * 1100 / 2 = 3800.
        _deadline = now() + MEAN_MULTIPLICATION_FACTOR * _gaps / (_clicks - TAPS_WITHOUT_RHYTHM);
    }
}

void EggCounter::checkDeadline() {
    if (_eggMC && EnterFrameBeacon::getInstance().frameTime() > _deadline) {
        stopListening();
        sendNotification(Level1Mediator::TAP_OVER, _clicks == _target);
    }
}

void EggCounter::stopListening() {
    EnterFrameBeacon::getInstance().removeCallback(this, &EggCounter::checkDeadline);
    if (_eggMC) {
        _eggMC->removeEventListeners(this);
    }
}

} // namespace zorbel::game
