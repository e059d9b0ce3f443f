/*
 * Sends the first duck off at once and another every 15 frames, and moves each to its place in the
 * rows when it reports that it is hidden. The ducks are heard through the facade, so `init`, which
 * builds them and registers the mediator, must come before `start`. `_nextDuck` and `_frames` keep
 * their values over a sleep, so the sending goes on where it stopped.
 */
#include "game/level2/EndLevelAnimation.h"

#include "actions/EnterFrameBeacon.h"
#include "game/level2/Level2Mediator.h"
#include "platform/mvc/Facade.h"

#include <array>

namespace zorbel::game {

using namespace platform;
using actions::EnterFrameBeacon;
using level2::DuckHandler;

namespace {

constexpr std::array<double, DuckHandler::COUNT> DUCK_X{440, 590, 740, 340, 490, 690, 840, 440, 590, 740};
/// Where the bottom of each duck's clip lies while the duck is under water.
constexpr std::array<double, DuckHandler::COUNT> BOTTOM_Y{650, 650, 650, 750, 750, 750, 750, 850, 850, 850};

} // namespace

void EndLevelAnimation::init(const Scene& scene) {
    _scene = scene;
    _ducks = buildDucks<DuckHandler>(scene, DuckHandler::COUNT);
    facade().registerMediator(refTo(this));
}

void EndLevelAnimation::start() {
    for (const auto& duck : _ducks) {
        duck->start();
        duck->removeInteraction();
    }
    _ducks[_nextDuck++]->endItAll();
    _scene.restart("splash");
    wakeup();
}

void EndLevelAnimation::sleep() {
    EnterFrameBeacon::getInstance().removeCallback(this, &EndLevelAnimation::onFrame);
}

void EndLevelAnimation::wakeup() {
    EnterFrameBeacon::getInstance().addCallback(this, &EndLevelAnimation::onFrame);
}

void EndLevelAnimation::destroy() {
    // Removing the mediator may drop the last reference to this object, which still has its ducks
    // to destroy.
    const auto pinned = refTo(this);
    sleep();
    facade().removeMediator(MEDIATOR_NAME);
    std::ranges::for_each(std::exchange(_ducks, {}), &DuckHandler::destroy);
}

std::vector<std::string_view> EndLevelAnimation::listNotificationInterests() const {
    return {Level2Mediator::DUCK_HIDDEN, Level2Mediator::END_ANIMATION_FINISHED};
}

void EndLevelAnimation::handleNotification(const Notification& notification) {
    if (notification.name == Level2Mediator::END_ANIMATION_FINISHED) {
        sendNotification(Level2Mediator::ALL_END_ANIMATIONS_FINISHED);
    } else if (const auto duck = std::ranges::find(_ducks, notification.body.object<DuckHandler>());
               duck != _ducks.end()) {
        // The duck's index in `_ducks` is its place. A clip 120 high in place 4 gets y = 750 - 120
        // = 630, so ducks of unequal height share a bottom line.
        const auto place = duck - _ducks.begin();
        (*duck)->holder()->setPosition({DUCK_X.at(place), BOTTOM_Y.at(place) - (*duck)->getGraphics()->height()});
        _scene.anchors->attach((*duck)->holder(), {});
    }
}

void EndLevelAnimation::onFrame() {
    // True as well on the first frame after a late `wakeup`, which registers the callback even
    // when no duck is left to send.
    if (_nextDuck >= _ducks.size()) {
        sleep();
    } else if (++_frames % FRAMES_BETWEEN_DUCKS == 0) {
        _ducks[_nextDuck++]->endItAll();
    }
}

} // namespace zorbel::game
