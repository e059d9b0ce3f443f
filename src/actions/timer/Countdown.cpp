/*
 * Serves a delay through timeouts, carrying the unserved part across pauses.
 */
#include "actions/timer/Countdown.h"

#include <algorithm>

namespace zorbel::actions {

using namespace platform;

void Countdown::start(Milliseconds delay, std::function<void()> function) {
    _function = std::move(function);
    _remaining = delay;
    // Lets resume set the first timeout too, as it acts only when paused.
    _paused = true;
    resume();
}

void Countdown::cancel() {
    _timeout.cancel();
    // Keeps a later resume from reviving a cancelled call.
    _paused = false;
}

void Countdown::pause() {
    if (isPending()) {
        _timeout.cancel();
        // A delay of 1000 ms paused after 300 keeps 700 for the next timeout.
        _remaining -= now() - _startTime;
        _paused = true;
    }
}

void Countdown::resume() {
    if (std::exchange(_paused, false)) {
        _startTime = now();
        _timeout = setTimeout(std::max(_remaining, Milliseconds::zero()), _function);
    }
}

} // namespace zorbel::actions
