// The source of time, real or virtual.
#pragma once

#include <chrono>

namespace zorbel::platform {

using Milliseconds = std::chrono::milliseconds;
/// A moment on the calendar.
using Instant = std::chrono::sys_time<Milliseconds>;

class Clock {
public:
    virtual ~Clock() = default;

    /// The time since the app started.
    [[nodiscard]] virtual Milliseconds elapsed() const = 0;
    [[nodiscard]] virtual Instant today() const = 0;
    /// Returns once `elapsed()` has reached the given time.
    virtual void waitUntil(Milliseconds time) = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] Milliseconds elapsed() const override;
    [[nodiscard]] Instant today() const override;
    void waitUntil(Milliseconds time) override;

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

/// Time that passes only by being waited for, so an hour of play takes as long as its work does.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Instant start = std::chrono::sys_days(std::chrono::year(2024) / 3 / 15)) : _start(start) {}

    [[nodiscard]] Milliseconds elapsed() const override { return _elapsed; }
    [[nodiscard]] Instant today() const override { return _start + _elapsed; }
    void waitUntil(Milliseconds time) override { _elapsed = time > _elapsed ? time : _elapsed; }

private:
    Instant _start;
    Milliseconds _elapsed{};
};

} // namespace zorbel::platform
