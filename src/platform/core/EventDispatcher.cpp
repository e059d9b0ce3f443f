/*
 * Keeps listeners in order of priority and walks an event from the outermost ancestor down to the
 * target, then back up if it bubbles. The path is fixed before the first listener runs, and each
 * dispatcher calls a snapshot of its matching listeners, so a listener may add, remove or reparent
 * during a dispatch. Owners are held weakly.
 */
#include "platform/core/EventDispatcher.h"

#include "platform/core/Runtime.h"

#include <algorithm>

namespace zorbel::platform {

void EventDispatcher::add(Listener listener) {
    if (listener.owner.expired()) {
        throw IllegalOperationError("A listener for [" + listener.type + "] must be made with create()");
    }
    // The dead go first: a new owner may have been given a dead one's address.
    std::erase_if(_listeners, [](const Listener& known) { return known.owner.expired(); });
    const auto isSame = [&](const Listener& known) {
        return known.is(listener.type, listener.target, listener.options.capture);
    };
    // Adding a known listener again changes nothing, not even its priority, which the comparison
    // leaves out.
    if (std::ranges::any_of(_listeners, isSame)) {
        return;
    }
    const auto runsLater = [&](const Listener& known) { return known.options.priority < listener.options.priority; };
    // Going in before the first lower priority keeps equals in order of adding: a new 5 among 10,
    // 5, 0 lands just before the 0.
    const auto place = std::ranges::find_if(_listeners, runsLater);
    _listeners.insert(place, std::move(listener));
}

void EventDispatcher::remove(std::string_view type, const Target& target, bool capture) {
    std::erase_if(_listeners, [&](const Listener& known) { return known.is(type, target, capture); });
}

void EventDispatcher::removeEventListeners(const Object* owner) {
    std::erase_if(_listeners, [&](const Listener& known) { return known.owner.lock().get() == owner; });
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::ranges::any_of(_listeners,
                               [&](const Listener& known) { return known.type == type && !known.owner.expired(); });
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // An event sent before goes out as a clone, free of its earlier target and stop flags. A veto
    // then shows in the return value, not in the caller's event.
    const auto copy = event._dispatched ? event.clone() : nullptr;
    Event& sent = copy ? *copy : event;

    const auto pinned = refTo(this);
    std::vector<Ref<EventDispatcher>> ancestors;
    for (auto ancestor = eventParent(); ancestor; ancestor = ancestor->eventParent()) {
        ancestors.push_back(ancestor);
    }

    sent._dispatched = true;
    sent._target = pinned;
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor) {
        (*ancestor)->callListeners(sent, EventPhase::Capturing);
    }
    callListeners(sent, EventPhase::AtTarget);
    if (sent.bubbles()) {
        for (const auto& ancestor : ancestors) {
            ancestor->callListeners(sent, EventPhase::Bubbling);
        }
    }
    return !sent.isDefaultPrevented();
}

void EventDispatcher::callListeners(Event& event, EventPhase phase) {
    if (event._stopped) {
        return;
    }
    std::vector<std::pair<WeakRef<Object>, Target>> snapshot;
    for (const auto& listener : _listeners) {
        // A capturing listener on the target itself is not called, as the target is visited only
        // in the other phase.
        if (listener.options.capture == (phase == EventPhase::Capturing) && listener.type == event.type()) {
            snapshot.emplace_back(listener.owner, listener.target);
        }
    }
    if (snapshot.empty()) {
        return;
    }
    event._phase = phase;
    event._currentTarget = refTo(this);
    for (const auto& entry : snapshot) {
        // Locking each owner at its turn skips one that an earlier listener destroyed, and keeps a
        // live one alive through its call.
        if (const auto owner = entry.first.lock(); owner && !event._stoppedAtOnce) {
            guarded([&] { entry.second.call(entry.second, event); });
        }
    }
}

} // namespace zorbel::platform
