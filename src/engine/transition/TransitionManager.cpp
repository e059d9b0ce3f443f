/*
 * Keeps transitions by id and plays at most one as the current one, with its display object as a
 * child. Starting one takes the previous one down, listens to the new one and shows it before it
 * starts. Its events return through onTransitionEvent, which clears an ended transition and passes
 * the event on under the manager's own type. Since listeners can call back in at any event, fields
 * are changed before events go out, and a local reference keeps the objects alive.
 */
#include "engine/transition/TransitionManager.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Errors.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;

void TransitionManager::addTransition(const Ref<ITransition>& transition) {
    if (!_transitions.emplace(transition->getID(), transition).second) {
        throw ArgumentError("This ID was already registered");
    }
}

void TransitionManager::removeTransitionById(std::string_view id) {
    _transitions.erase(std::string(id));
}

Ref<ITransition> TransitionManager::findTransition(std::string_view id) const {
    const auto found = _transitions.find(id);
    return found == _transitions.end() ? nullptr : found->second;
}

Ref<ITransition> TransitionManager::registered(std::string_view id) const {
    auto transition = findTransition(id);
    return transition ? transition : throw ArgumentError("The transition identifier suppplied is not registered!");
}

void TransitionManager::startTransition(std::string_view id) {
    if (_isDestroyed) {
        return;
    }
    const auto pinned = refTo(this);
    // Looked up before anything is taken down, so an unknown id throws and leaves the current
    // transition playing.
    const auto transition = registered(id);
    removeCurrentTransition();
    _currentlyPlayingTransition = transition;
    // Must come before start, which may announce a veto's end before it returns.
    transition->addEventListener(TransitionEvent::TRANSITION_EVENT, this, &TransitionManager::onTransitionEvent);
    show(transition->getTransitionDisplayObject());
    transition->start();
    // The transition may have ended or been replaced during its start; then it is no longer this
    // call's to pause.
    if (_isSleeping && transition == _currentlyPlayingTransition) {
        transition->sleep();
    }
}

void TransitionManager::stop() {
    // The local reference keeps the transition alive, as its end empties the field during the
    // call.
    if (const auto current = _currentlyPlayingTransition) {
        current->stop();
    }
}

void TransitionManager::setProgress(double progress) {
    if (const auto current = _currentlyPlayingTransition) {
        current->setProgress(progress);
    }
}

void TransitionManager::sleep() {
    _isSleeping = true;
    if (const auto current = _currentlyPlayingTransition) {
        current->sleep();
    }
}

void TransitionManager::wakeup() {
    _isSleeping = false;
    if (const auto current = _currentlyPlayingTransition) {
        current->wakeup();
    }
}

void TransitionManager::destroy() {
    const auto pinned = refTo(this);
    // Set before stop, so that a listener of the end cannot start another transition.
    _isDestroyed = true;
    stop();
    removeCurrentTransition();
    _transitions.clear();
}

void TransitionManager::onTransitionEvent(TransitionEvent& event) {
    if (event.isEnd()) {
        // Taken down before the event is passed on, so a listener that starts the next transition
        // does not have it removed here.
        removeCurrentTransition();
    }
    dispatchEvent(TransitionManagerEvent(event.getAction(), event.getTransitionID(), event.getIsForced()));
}

void TransitionManager::removeCurrentTransition() {
    if (const auto current = std::exchange(_currentlyPlayingTransition, nullptr)) {
        // Detached before stop, so this manager does not hear the end and a queue does not advance
        // because of it.
        current->removeEventListeners(this);
        show(nullptr);
        current->stop();
    }
}

void TransitionManager::show(const Ref<DisplayObject>& display) {
    // Showing the same object again removes and adds it anew; null only clears what was shown.
    if (const auto before = std::exchange(_shown, display)) {
        MovieClipHelpers::removeFromParent(before);
    }
    if (display) {
        addChild(display);
    }
}

void TransitionManager::announceQueueEnd() {
    const auto pinned = refTo(this);
    dispatchEvent(TransitionEnqueuerEvent(TransitionEnqueuerEvent::QUEUE_STOPED));
    dispatchEvent(TransitionEnqueuerEvent(TransitionEnqueuerEvent::QUEUE_ENDED));
}

} // namespace zorbel::engine
