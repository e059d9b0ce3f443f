// The one frame clock of the application.
#pragma once

#include "platform/core/Clock.h"
#include "platform/core/EventDispatcher.h"

namespace zorbel::actions {

/// What a frame callback is given.
class FrameTick : public platform::EventOf<FrameTick> {
public:
    explicit FrameTick(platform::Milliseconds frameTime) : EventOf(ENTER_FRAME), _frameTime(frameTime) {}

    [[nodiscard]] platform::Milliseconds frameTime() const { return _frameTime; }

private:
    platform::Milliseconds _frameTime;
};

/// Every frame it notes the time, dispatches `Event::ENTER_FRAME` to its listeners, then calls its callbacks in the
/// order of their registration. A callback added during a frame first runs in the next; one removed still runs in it.
class EnterFrameBeacon final : public platform::EventDispatcher {
public:
    static EnterFrameBeacon& getInstance();
    /// Silences the present clock. `getInstance` then gives a fresh one, without callbacks.
    static void destroy();

    /// The time at which the latest frame began.
    [[nodiscard]] platform::Milliseconds frameTime() const { return _frameTime; }

    /// The method takes a `const FrameTick&`, or nothing. Its owner is held weakly; adding it twice adds it once.
    template <class Owner, class Method>
    void addCallback(Owner* owner, Method method) {
        _callbacks->addEventListener(platform::Event::ENTER_FRAME, owner, method);
    }

    template <class Owner, class Method>
    void removeCallback(Owner* owner, Method method) {
        _callbacks->removeEventListener(platform::Event::ENTER_FRAME, owner, method);
    }

    [[nodiscard]] bool hasCallbacks() const { return _callbacks->hasEventListener(platform::Event::ENTER_FRAME); }

private:
    friend platform::Factory;
    explicit EnterFrameBeacon(platform::SingletonKey<EnterFrameBeacon> key);

    void onCreate() override;
    void onFrame();

    Ref<EventDispatcher> _callbacks = create<EventDispatcher>();
    platform::Milliseconds _frameTime;
};

} // namespace zorbel::actions
