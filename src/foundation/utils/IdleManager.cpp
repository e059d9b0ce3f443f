/*
 * Runs one repeating timer whose pending state doubles as the awake flag, so waking twice starts
 * no second timer. The subclass listens to the pointer while awake, and each press or move sets
 * the count and the period back. Destroying is final: a later wakeup starts nothing.
 */
#include "foundation/utils/IdleManager.h"

#include "platform/display/MouseEvent.h"

namespace zorbel::foundation {

using platform::MouseEvent;

void IdleManager::onCreate() {
    EventDispatcher::onCreate();
    if (!_startAsleep) {
        wakeup();
    }
}

void IdleManager::invalidate() {
    _count = 0;
    if (_timer.isPending()) {
        beginPeriods();
    }
}

void IdleManager::sleep() {
    _timer.cancel();
}

void IdleManager::wakeup() {
    if (!_destroyed && !_timer.isPending()) {
        beginPeriods();
    }
}

void IdleManager::destroy() {
    _destroyed = true;
    sleep();
}

void IdleManager::beginPeriods() {
    _timer = platform::setInterval(_period, weakCallback(this, &IdleManager::onPeriodEnd));
}

void IdleManager::onPeriodEnd() {
    dispatchEvent(IdleEvent(++_count));
}

void IdleManagerMouseMove::sleep() {
    IdleManager::sleep();
    if (const auto invalidator = _invalidator.lock()) {
        invalidator->removeEventListeners(this);
    }
}

void IdleManagerMouseMove::wakeup() {
    IdleManager::wakeup();
    if (const auto invalidator = _invalidator.lock()) {
        invalidator->addEventListener(MouseEvent::MOUSE_DOWN, this, &IdleManagerMouseMove::onPointerInput);
        invalidator->addEventListener(MouseEvent::MOUSE_MOVE, this, &IdleManagerMouseMove::onPointerInput);
    }
}

void IdleManagerMouseMove::destroy() {
    IdleManager::destroy();
    // Comes last because the base's `destroy` calls the overridden `sleep`, which still needs this
    // reference to remove the listeners.
    _invalidator.reset();
}

void IdleManagerMouseMove::onPointerInput() {
    // At count 0 a move only restarts the period; after two full periods it also sends the event.
    if (_count > 0 && !_invalidator.expired()) {
        dispatchEvent(platform::Event(IDLE_INVALIDATED));
    }
    invalidate();
}

} // namespace zorbel::foundation
