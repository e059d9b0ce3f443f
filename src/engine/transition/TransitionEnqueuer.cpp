/*
 * Plays an editable list of transition ids, with a position that marks the current item. Edits
 * made during play shift that position, so it keeps pointing at the same item. The end of a
 * transition advances the queue by itself, or leaves that to the caller in step-based mode. Ids
 * are resolved in the manager's registry when an item starts, so they must still be registered
 * then.
 */
#include "engine/transition/TransitionEnqueuer.h"

#include "platform/core/Errors.h"

#include <algorithm>

namespace zorbel::engine {

using namespace platform;

void TransitionEnqueuer::addTransitionToQueue(const Ref<ITransition>& transition) {
    ensureRegistered(transition);
    // The test is for a missing position, so an id found at index 0 counts as queued.
    if (!positionOf(transition->getID())) {
        _queue.push_back(transition->getID());
    }
}

void TransitionEnqueuer::addTransitionToQueueById(std::string_view id) {
    if (!findTransition(id)) {
        throw ArgumentError(fmt::format("The {} transition ID is not registered", id));
    }
    _queue.emplace_back(id);
}

void TransitionEnqueuer::addTransitionAt(int position, const Ref<ITransition>& transition) {
    ensureRegistered(transition);
    // With b playing at 1 in a, b, c, an insert at 0 or 1 pushes b to 2 and the position follows.
    // An insert at 2 leaves the position alone and plays next.
    if (_isPlaying && position <= _queuePos) {
        ++_queuePos;
    }
    _queue.insert(_queue.begin() + std::clamp(position, 0, length()), transition->getID());
}

void TransitionEnqueuer::addBeside(std::string_view id, int offset, const Ref<ITransition>& transition) {
    if (const auto position = positionOf(id)) {
        addTransitionAt(*position + offset, transition);
    } else {
        // When the neighbour is not queued, the transition is registered but not queued.
        ensureRegistered(transition);
    }
}

void TransitionEnqueuer::removeTransitionFromQueueById(std::string_view id) {
    if (const auto transition = findTransition(id)) {
        removeTransitionFromQueue(transition);
    }
}

void TransitionEnqueuer::removeTransitionFromQueue(const Ref<ITransition>& transition) {
    const auto position = positionOf(transition->getID());
    if (!position) {
        return;
    }
    // The queue is put right first, since the end of the transition may start the next one.
    _queue.erase(_queue.begin() + *position);
    // Stepping back makes the next advance land on the item that followed. Removing b at 1 from a,
    // b, c leaves position 0, and advancing gives c at 1. Removing the item at 0 while it plays
    // gives -1, which the next advance raises to 0.
    if (_isPlaying && *position <= _queuePos) {
        --_queuePos;
        if (transition == getCurrentTransition()) {
            stop();
        }
    }
}

void TransitionEnqueuer::removeTransition(const Ref<ITransition>& transition) {
    const auto pinned = refTo(this);
    removeTransitionFromQueue(transition);
    TransitionManager::removeTransition(transition);
}

void TransitionEnqueuer::startQueue(bool stepBased) {
    const auto pinned = refTo(this);
    _queuePos = 0;
    _isPlaying = true;
    _stepBased = stepBased;
    dispatchEvent(TransitionEnqueuerEvent(TransitionEnqueuerEvent::QUEUE_STARTED));
    // An empty queue ends at once here, since position 0 equals its length.
    playPosition();
}

void TransitionEnqueuer::advanceStep() {
    _queuePos += _isPlaying ? 1 : 0;
    playPosition();
}

void TransitionEnqueuer::playPosition() {
    if (!_isPlaying || _queuePos < 0) {
        return;
    }
    if (_queuePos < length()) {
        // The id is copied because listeners of the start may edit the queue and invalidate a
        // reference into it.
        startTransition(std::string(_queue.begin()[_queuePos]));
    } else if (_queuePos == length()) {
        dispatchEvent(TransitionEnqueuerEvent(TransitionEnqueuerEvent::QUEUE_ENDED));
    }
}

void TransitionEnqueuer::stopQueue() {
    const auto pinned = refTo(this);
    if (std::exchange(_isPlaying, false)) {
        announceQueueEnd();
    }
    // A listener of the end may have started the queue again; the current transition then belongs
    // to the new play and is left alone.
    if (!_isPlaying) {
        removeCurrentTransition();
    }
}

void TransitionEnqueuer::resetQueue() {
    const auto pinned = refTo(this);
    if (_isPlaying) {
        stopQueue();
    }
    _queuePos = 0;
    _queue.clear();
}

void TransitionEnqueuer::destroy() {
    const auto pinned = refTo(this);
    // The manager is destroyed first, so the end of the current transition may advance the queue
    // but can no longer start an item.
    TransitionManager::destroy();
    stopQueue();
    _queue.clear();
}

void TransitionEnqueuer::onTransitionEvent(TransitionEvent& event) {
    TransitionManager::onTransitionEvent(event);
    // A step-based queue also waits after its last item: with two items that end comes at position
    // 1, and the caller's advanceStep moves to 2 and announces the queue's end.
    if (event.isEnd() && (!_stepBased || _queuePos == length())) {
        advanceStep();
    }
}

void TransitionEnqueuer::ensureRegistered(const Ref<ITransition>& transition) {
    if (findTransition(transition->getID())) {
        _logger->info("The {} transition was already registered. It hasn't been readdded!", transition->getID());
    } else {
        addTransition(transition);
    }
}

std::optional<int> TransitionEnqueuer::positionOf(std::string_view id) const {
    const auto found = std::ranges::find(_queue, id);
    if (found == _queue.end()) {
        _logger->info("The {} transition was not found!", id);
        return std::nullopt;
    }
    return static_cast<int>(found - _queue.begin());
}

} // namespace zorbel::engine
