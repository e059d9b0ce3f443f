// The three nested contracts that every long-lived object follows.
#pragma once

#include "platform/core/Object.h"

namespace zorbel::foundation {

/// Inherit these contracts, like `Object` itself, virtually.
class IDestroy : public virtual platform::Object {
public:
    /// The logical end: stops everything and lets go of listeners, timers and children. It may be called twice, and
    /// leaves the object safe to touch; the memory goes with the last reference.
    virtual void destroy() = 0;
};

class ISleepWakeupDestroy : public virtual IDestroy {
public:
    /// Pauses timers, listeners and playback, and keeps the state.
    virtual void sleep() = 0;
    /// Resumes what `sleep` paused.
    virtual void wakeup() = 0;
};

/// Each implementer also has an `init`, with parameters of its own, that comes before `start`.
class IRunnable : public virtual ISleepWakeupDestroy {
public:
    virtual void start() = 0;
};

} // namespace zorbel::foundation
