/*
 * Measures elapsed time and waits on the steady clock, so that a change to the system's calendar
 * time affects only `today`.
 */
#include "platform/core/Clock.h"

#include <thread>

namespace zorbel::platform {

Milliseconds SystemClock::elapsed() const {
    return std::chrono::floor<Milliseconds>(std::chrono::steady_clock::now() - _start);
}

Instant SystemClock::today() const {
    return std::chrono::floor<Milliseconds>(std::chrono::system_clock::now());
}

void SystemClock::waitUntil(Milliseconds time) {
    std::this_thread::sleep_until(_start + time);
}

} // namespace zorbel::platform
