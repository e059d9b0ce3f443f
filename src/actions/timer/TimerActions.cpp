/*
 * Runs actions on a countdown: beginCycle starts it or, without a delay, calls expire at once, and
 * expire completes the action. CallFunctionAction puts its function before that last step.
 */
#include "actions/timer/TimerActions.h"

namespace zorbel::actions {

using namespace platform;

void TimerAction::pause() {
    // When nothing is being counted, a pause is ignored.
    if (_countdown.isPending()) {
        AbstractAction::pause();
    }
}

void TimerAction::setDelay(Milliseconds delay) {
    requireStopped("You cannot change coordinates when the action is RUNNING!");
    _delay = delay;
}

void TimerAction::beginCycle() {
    if (_delay > Milliseconds::zero()) {
        _countdown.start(_delay, weakCallback(this, &TimerAction::expire));
    } else {
        expire();
    }
}

std::string WaitAction::toString() const {
    return "[WaitAction[ID:" + getID() + "]]";
}

CallFunctionAction::CallFunctionAction(std::string_view id, std::function<void()> function, Milliseconds delay)
    : TimerAction(id, delay), _function(std::move(function)) {
    if (!_function) {
        throw ArgumentError("You must provide a valid function!");
    }
}

std::string CallFunctionAction::toString() const {
    return "[CallFunctionAction[ID:" + getID() + "]]";
}

void CallFunctionAction::expire() {
    const auto mine = epoch();
    const auto function = _function; // a copy, since it may destroy the action
    function();
    // The function may have stopped or restarted the action. A changed epoch shows that, and the
    // run that expired here must then not complete the newer one.
    if (epoch() == mine) {
        TimerAction::expire();
    }
}

} // namespace zorbel::actions
