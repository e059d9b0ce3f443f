/*
 * Queues copies of events during sleep and replays them on waking, oldest first. Repeated calls to
 * sleep or wakeup have no effect.
 */
#include "assets/loaders/HoldingDispatcher.h"

namespace zorbel::assets {

void HoldingDispatcher::sleep() {
    if (!std::exchange(_isSleeping, true)) {
        sleepDependants();
    }
}

void HoldingDispatcher::wakeup() {
    if (!std::exchange(_isSleeping, false)) {
        return;
    }
    const auto pinned = refTo(this);
    wakeDependants();
    // A listener may send it back to sleep, or destroy it.
    while (!_isSleeping && !_heldEvents.empty()) {
        // Taken out of the queue before dispatch, because a listener may clear the queue.
        const auto event = std::move(_heldEvents.front());
        _heldEvents.erase(_heldEvents.begin());
        dispatchEvent(*event);
    }
}

bool HoldingDispatcher::sendOrHold(platform::Event& event) {
    if (!_isSleeping) {
        return dispatchEvent(event);
    }
    _heldEvents.push_back(event.clone());
    return true;
}

} // namespace zorbel::assets
