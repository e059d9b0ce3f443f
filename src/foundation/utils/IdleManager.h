// Tells a screen how long the child has done nothing.
#pragma once

#include "foundation/events/IdleEvent.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Runtime.h"

namespace zorbel::foundation {

/// Dispatches an `IdleEvent` at the end of every period. Sleep loses the period under way, but keeps the count.
class IdleManager : public platform::EventDispatcher, public virtual ISleepWakeupDestroy {
public:
    explicit IdleManager(std::chrono::seconds period, bool startAsleep = true)
        : _period(period), _startAsleep(startAsleep) {}

    /// Sets the count to 0 and, when awake, begins a whole new period.
    void invalidate();

    void sleep() override;
    void wakeup() override;
    void destroy() override;

protected:
    void onCreate() override;

    int _count = 0;

private:
    void beginPeriods();
    void onPeriodEnd();

    std::chrono::seconds _period;
    bool _startAsleep;
    bool _destroyed = false;
    platform::Timeout _timer;
};

/// Starts afresh whenever the pointer is pressed or moved on a display object or anything inside it.
class IdleManagerMouseMove : public IdleManager {
public:
    /// Sent when input ends an idleness of at least one period.
    static constexpr std::string_view IDLE_INVALIDATED = "idleInvalidated";

    IdleManagerMouseMove(std::chrono::seconds period, const Ref<platform::EventDispatcher>& invalidator,
                         bool startAsleep = false)
        : IdleManager(period, startAsleep), _invalidator(invalidator) {}

    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void onPointerInput();

    WeakRef<platform::EventDispatcher> _invalidator;
};

} // namespace zorbel::foundation
