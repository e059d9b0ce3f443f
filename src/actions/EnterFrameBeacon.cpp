/*
 * Keeps a single clock listening to the runtime's frames; each frame stores one time, which its
 * listeners and callbacks then share.
 */
#include "actions/EnterFrameBeacon.h"

#include "platform/core/Runtime.h"

namespace zorbel::actions {

using namespace platform;

EnterFrameBeacon::EnterFrameBeacon(SingletonKey<EnterFrameBeacon> /*key*/) : _frameTime(now()) {}

void EnterFrameBeacon::onCreate() {
    EventDispatcher::onCreate();
    Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &EnterFrameBeacon::onFrame);
}

EnterFrameBeacon& EnterFrameBeacon::getInstance() {
    return instance<EnterFrameBeacon>();
}

// Replaces the clock only if one exists. The old object loses its frame listener, so references
// still held to it get no further frames.
void EnterFrameBeacon::destroy() {
    auto& runtime = Runtime::current();
    if (const auto* beacon = runtime.find<EnterFrameBeacon>()) {
        runtime.frames().removeEventListeners(beacon);
        runtime.install(create<EnterFrameBeacon>(SingletonKey<EnterFrameBeacon>()));
    }
}

void EnterFrameBeacon::onFrame() {
    _frameTime = now();
    dispatchEvent(Event(Event::ENTER_FRAME));
    _callbacks->dispatchEvent(FrameTick(_frameTime));
}

} // namespace zorbel::actions
