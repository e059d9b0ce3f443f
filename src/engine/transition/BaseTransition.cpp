/*
 * Runs the life of one transition: a start that listeners can veto, play through the subclass
 * hooks, and an end that is announced as an event. The playing flag decides which calls have an
 * effect, so stop, sleep and wakeup do nothing on an idle transition. The interval variant
 * supplies hooks that end the play through a timeout and carry the played time across pauses.
 */
#include "engine/transition/BaseTransition.h"

#include "platform/display/MovieClip.h"

namespace zorbel::engine {

using namespace platform;

BaseTransition::BaseTransition(std::string_view id) : _id(id) {
    if (_id.empty()) {
        throw ArgumentError("The supplied id is invalid!");
    }
}

void BaseTransition::init(const Ref<DisplayObject>& display) {
    _isInitialized = true;
    if (display) {
        _transitionMC = refCast<MovieClip>(display);
    }
}

void BaseTransition::start() {
    const auto pinned = refTo(this);
    const bool isAllowed = dispatchTransitionEvent(TransitionEvent::TRANSITION_STARTED);
    reset();
    if (isAllowed) {
        _isPlaying = true;
        startTransition();
    } else {
        // A vetoed start still announces an end, so that a manager takes the transition down and a
        // queue can go on.
        dispatchTransitionEvent(TransitionEvent::TRANSITION_ENDED);
    }
}

void BaseTransition::stop() {
    if (_isPlaying) {
        stopTransition();
        // Cleared before the event goes out, so a listener that calls stop again does nothing and
        // one that calls start begins a new play.
        _isPlaying = false;
        dispatchTransitionEvent(TransitionEvent::TRANSITION_ENDED);
    }
}

void BaseTransition::reset() {
    const auto pinned = refTo(this);
    stop();
    // A listener of the end may have started the transition again.
    if (!_isPlaying) {
        resetTransition();
    }
}

void BaseTransition::sleep() {
    if (_isPlaying) {
        pauseTransition();
    }
}

void BaseTransition::wakeup() {
    if (_isPlaying) {
        resumeTransition();
    }
}

void BaseTransition::destroy() {
    const auto pinned = refTo(this);
    if (_isPlaying) {
        reset();
    }
    _transitionMC.reset();
}

// Null before init, and also after an init that was given no clip.
Ref<DisplayObject> BaseTransition::getTransitionDisplayObject() {
    return _isInitialized ? _transitionMC : nullptr;
}

void BaseTransition::resetTransition() {
    if (_transitionMC) {
        _transitionMC->gotoAndStop(1);
    }
}

bool BaseTransition::dispatchTransitionEvent(std::string_view action) {
    return dispatchEvent(TransitionEvent(action, _id));
}

IntervalTransition::IntervalTransition(std::string_view id, Milliseconds delay)
    : BaseTransition(id), _delay(std::max(delay, Milliseconds::zero())) {}

void IntervalTransition::setDelay(Milliseconds delay) {
    if (!getIsPlaying() && delay >= Milliseconds::zero()) {
        _delay = delay;
    }
}

void IntervalTransition::startTransition() {
    _pauseDelay = Milliseconds::zero();
    resumeTransition();
}

void IntervalTransition::pauseTransition() {
    if (_timeout.isPending()) {
        // Counts all time played so far, because resuming moves the start time back by it. With a
        // delay of 500 ms, a start at 1000 and a pause at 1200 give 200; resuming at 5000 sets the
        // start to 4800 and waits 300, and a pause at 5100 gives 300.
        _pauseDelay = now() - _startTime;
        _timeout.cancel();
    }
}

void IntervalTransition::resumeTransition() {
    if (!_timeout.isPending()) {
        _startTime = now() - _pauseDelay;
        _timeout = setTimeout(_delay - _pauseDelay, weakCallback(this, &IntervalTransition::stop));
    }
}

} // namespace zorbel::engine
