#include "actions/core/AbstractAction.h"

#include "actions/ActionPlayer.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Runtime.h"

namespace zorbel::actions {

using namespace platform;

namespace {

/// How many cycles in a row an endless action may end inside the call that began them. One such cycle can be chance,
/// as when a random action draws a wait of 0; so many mean that the action has nothing to do.
constexpr int MAX_NESTED_CYCLES = 32;

/// A cycle that takes no time begins the next from inside itself. This many, of all actions together, fit the stack.
constexpr int MAX_CYCLES_ON_THE_STACK = 256;

struct CycleStack {
    int depth = 0;
};

struct IdCounter {
    int next = 0;
};

std::string idOrNumber(std::string_view id) {
    return id.empty() || id == "null" ? std::to_string(instance<IdCounter>().next++) : std::string(id);
}

/// Raises a depth for the length of a scope.
class Nesting {
public:
    explicit Nesting(int& depth) : _depth(++depth) {}
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --_depth; }

private:
    int& _depth;
};

} // namespace

AbstractAction::AbstractAction(std::string_view id, int loops)
    : _id(idOrNumber(id)), _easing(ActionPlayer::defaultEasingMethod), _repeater(loops) {}

void AbstractAction::setEasing(Easing easing) {
    if (!isStopped() || !easing) {
        return;
    }
    try {
        easing(1, 1, 1, 1);
        _easing = easing;
    } catch (const std::exception&) {
        // It would throw on every frame, so the action keeps the easing that it has.
    }
}

void AbstractAction::start() {
    if (_destroyed) {
        return;
    }
    if (!isStopped()) {
        refuseStart();
        return;
    }
    const auto pinned = refTo(this);
    prepare();
    _state = ActionStates::STARTED;
    _begun = false;
    _repeater.reset();
    const auto mine = ++_epoch;
    const bool allowed = announce(ActionEvent::STARTED);
    if (_epoch != mine) {
        return;
    }
    if (!allowed) {
        stop();
    } else if (_state == ActionStates::STARTED) {
        runCycle();
    }
}

void AbstractAction::pause() {
    if (_state == ActionStates::STARTED) {
        _state = ActionStates::PAUSED;
        onPause();
    }
}

void AbstractAction::resume() {
    if (_state != ActionStates::PAUSED) {
        return;
    }
    _state = ActionStates::STARTED;
    if (_begun) {
        onResume();
    } else {
        runCycle(); // a listener of its start paused it
    }
}

void AbstractAction::skipTo(double /*position*/) {
    throw Error("Method[skipTo] not implemented!");
}

void AbstractAction::destroy() {
    if (std::exchange(_destroyed, true)) {
        return;
    }
    const auto pinned = refTo(this);
    stop();
    release();
}

void AbstractAction::refuseStart() const {
    throw IllegalOperationError("Action[" + _id + "] is not STOPPED. Please stop it first!");
}

void AbstractAction::finish(std::string_view type) {
    if (isStopped()) {
        return;
    }
    const auto pinned = refTo(this);
    _state = ActionStates::STOPPED;
    ++_epoch;
    ++_endCount;
    halt();
    announce(type);
}

void AbstractAction::runCycle() {
    const auto pinned = refTo(this);
    int& depth = instance<CycleStack>().depth;
    if (depth >= MAX_CYCLES_ON_THE_STACK) {
        logWarning("Action[" + _id + "] follows too many cycles that took no time. Stopping it.");
        stop();
        return;
    }
    const Nesting amongAll(depth);
    const Nesting nesting(_nestedCycles);
    _begun = true;
    ++_epoch;
    beginCycle();
}

bool AbstractAction::countCycle() {
    _repeater.getNext();
    const bool runaway = _repeater.cycles() == Repeater::INFINITE && _nestedCycles >= MAX_NESTED_CYCLES;
    if (runaway) {
        logWarning("Action[" + _id + "] is endless, but its cycles take no time. Completing it.");
    }
    if (runaway || !_repeater.hasNext()) {
        finish(ActionEvent::COMPLETE);
        return false;
    }
    return true;
}

bool AbstractAction::loopOrComplete() {
    const auto pinned = refTo(this);
    const auto mine = _epoch;
    if (countCycle()) {
        announce(ActionEvent::LOOP_ENDED);
    }
    return _epoch == mine;
}

bool AbstractAction::announce(std::string_view type) {
    return dispatchEvent(ActionEvent(type, refTo(this)));
}

void AbstractAction::forward(const ActionEvent& event) {
    dispatchEvent(ActionEvent(event.type(), event.action(), refTo(this)));
}

void AbstractAction::requireStopped(std::string_view message) const {
    if (!isStopped()) {
        throw IllegalOperationError(std::string(message));
    }
}

std::string AbstractAction::describeRefusal() const {
    return fmt::format("Can't start an action that is not stopped. ActionId: [{}], state: [{}]", _id,
                       static_cast<int>(_state));
}

// The logger is looked up only when there is something to say: most actions never need one.

void AbstractAction::logDebug(std::string_view message) const {
    foundation::LogFactory::getLogger("ActionId: " + _id)->debug(message);
}

void AbstractAction::logWarning(std::string_view message) const {
    foundation::LogFactory::getLogger("ActionId: " + _id)->warning(message);
}

} // namespace zorbel::actions
