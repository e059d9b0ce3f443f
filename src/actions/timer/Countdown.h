// A delayed call that can be paused.
#pragma once

#include "platform/core/Runtime.h"

namespace zorbel::actions {

/// However often it is paused, it serves its delay once. Dropping it cancels the call.
class Countdown {
public:
    void start(platform::Milliseconds delay, std::function<void()> function);
    void cancel();
    void pause();
    void resume();

    /// Whether it is counting now.
    [[nodiscard]] bool isPending() const { return _timeout.isPending(); }

private:
    std::function<void()> _function;
    platform::Timeout _timeout;
    platform::Milliseconds _remaining{};
    platform::Milliseconds _startTime{};
    bool _paused = false;
};

} // namespace zorbel::actions
