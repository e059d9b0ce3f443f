#include "platform/core/Timer.h"

namespace zorbel::platform {

void Timer::start() {
    if (!running()) {
        _ticks = setInterval(_delay, weakCallback(this, &Timer::tick));
    }
}

void Timer::reset() {
    stop();
    _currentCount = 0;
}

void Timer::setDelay(Milliseconds delay) {
    _delay = delay;
    if (running()) {
        stop();
        start();
    }
}

void Timer::tick() {
    ++_currentCount;
    const bool isLast = _repeatCount > 0 && _currentCount >= _repeatCount;
    if (isLast) {
        stop();
    }
    dispatchEvent(Event(TIMER));
    if (isLast) {
        dispatchEvent(Event(TIMER_COMPLETE));
    }
}

} // namespace zorbel::platform
