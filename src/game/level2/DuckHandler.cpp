/*
 * Reports a duckling's taps and finished actions as `Level2Mediator` notifications, and keeps its
 * number written while it is awake. `start` and `wakeup` switch on a per-frame callback, and
 * `sleep` and `destroy` switch it off, each after the base class has done its part.
 */
#include "game/level2/DuckHandler.h"

#include "actions/EnterFrameBeacon.h"
#include "game/level2/Level2Mediator.h"

namespace zorbel::game::level2 {

void DuckHandler::start() {
    NumberedDuck::start();
    refreshNumber(true);
}

void DuckHandler::sleep() {
    NumberedDuck::sleep();
    refreshNumber(false);
}

void DuckHandler::wakeup() {
    NumberedDuck::wakeup();
    refreshNumber(true);
}

void DuckHandler::destroy() {
    NumberedDuck::destroy();
    refreshNumber(false);
}

void DuckHandler::onClick() {
    announce(Level2Mediator::DUCK_SELECTED);
}

// The action is told by identity. One that is none of these three goes to `splashAfter`, and
// nothing is announced for it here.
void DuckHandler::onActionComplete(const actions::ActionEvent& event) {
    if (event.action() == _rightAction) {
        announce(Level2Mediator::RUN_OVER);
    } else if (event.action() == _hideAction) {
        announce(Level2Mediator::DUCK_HIDDEN);
    } else if (event.action() == _endAction) {
        announce(Level2Mediator::END_ANIMATION_FINISHED);
    } else {
        splashAfter(*event.action());
    }
}

void DuckHandler::refreshNumber(bool on) {
    if (auto& frames = actions::EnterFrameBeacon::getInstance(); on) {
        frames.addCallback(this, &DuckHandler::checkDuckNumber);
    } else {
        frames.removeCallback(this, &DuckHandler::checkDuckNumber);
    }
}

} // namespace zorbel::game::level2
