// A timer that can be stopped, started again and counted.
#pragma once

#include "platform/core/Runtime.h"

namespace zorbel::platform {

/// For a single delayed call, `setTimeout` is simpler. A timer that is dropped stops.
class Timer : public EventDispatcher {
public:
    static constexpr std::string_view TIMER = "timer";
    static constexpr std::string_view TIMER_COMPLETE = "timerComplete";

    /// A repeat count of 0 means endless.
    explicit Timer(Milliseconds delay, int repeatCount = 0) : _delay(delay), _repeatCount(repeatCount) {}

    /// Begins a whole new period, unless the timer is running already.
    void start();
    void stop() { _ticks.cancel(); }
    /// Stops, and sets the count back to 0.
    void reset();

    [[nodiscard]] bool running() const { return _ticks.isPending(); }
    [[nodiscard]] int currentCount() const { return _currentCount; }
    [[nodiscard]] Milliseconds delay() const { return _delay; }
    /// A running timer begins a new period.
    void setDelay(Milliseconds delay);

private:
    void tick();

    Milliseconds _delay;
    int _repeatCount;
    int _currentCount = 0;
    Timeout _ticks;
};

} // namespace zorbel::platform
