// A dispatcher whose work goes on while the app sleeps, but whose events wait for the wake-up.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/EventDispatcher.h"

namespace zorbel::assets {

class HoldingDispatcher : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    void sleep() override;
    /// Wakes the dependants first, then sends the held events in their order.
    void wakeup() override;

protected:
    /// Dispatches the event, or holds it. Returns false when a listener vetoed it, which none can while it is held.
    bool sendOrHold(platform::Event& event);
    bool sendOrHold(platform::Event&& event) { return sendOrHold(event); }
    void dropHeldEvents() { _heldEvents.clear(); }

    virtual void sleepDependants() {}
    virtual void wakeDependants() {}

private:
    bool _isSleeping = false;
    std::vector<std::unique_ptr<platform::Event>> _heldEvents;
};

} // namespace zorbel::assets
