// A registry of transitions that shows one of them at a time, and the events of the players built on it.
#pragma once

#include "engine/transition/ITransition.h"
#include "platform/display/Sprite.h"

#include <map>

namespace zorbel::engine {

/// The start or end of the current transition, passed on by its manager.
class TransitionManagerEvent : public platform::EventOf<TransitionManagerEvent, TransitionEvent> {
public:
    static constexpr std::string_view TRANSITION_MANAGER_EVENT = "transitionManagerEvent";

    TransitionManagerEvent(std::string_view action, std::string_view transitionID, bool forced = false)
        : EventOf(action, transitionID, forced, TRANSITION_MANAGER_EVENT) {}
};

/// The start or end of a whole queue of transitions.
class TransitionEnqueuerEvent : public platform::EventOf<TransitionEnqueuerEvent> {
public:
    static constexpr std::string_view TRANSITION_ENQUEUER_EVENT = "transitionEnqueuerEvent";

    static constexpr std::string_view QUEUE_STARTED = "queueStarted";
    static constexpr std::string_view QUEUE_STOPED = "queueStoped";
    static constexpr std::string_view QUEUE_ENDED = "queueEnded";

    explicit TransitionEnqueuerEvent(std::string_view action)
        : EventOf(TRANSITION_ENQUEUER_EVENT, {.cancelable = true}), _action(action) {}

    [[nodiscard]] const std::string& getAction() const { return _action; }

private:
    std::string _action;
};

/// A transition that starts while the manager sleeps is paused at once, so nothing ends before the wake-up.
class TransitionManager : public platform::Sprite, public virtual foundation::ISleepWakeupDestroy {
public:
    /// Throws an `ArgumentError` when the id is taken.
    void addTransition(const Ref<ITransition>& transition);
    virtual void removeTransition(const Ref<ITransition>& transition) { removeTransitionById(transition->getID()); }
    void removeTransitionById(std::string_view id);
    /// Null when the id is not registered.
    [[nodiscard]] Ref<ITransition> findTransition(std::string_view id) const;

    // These three throw an `ArgumentError` for an id that is not registered.
    void startTransition(std::string_view id);
    void stopTransition(std::string_view id) { registered(id)->stop(); }
    void resetTransition(std::string_view id) { registered(id)->reset(); }

    void stop();
    void setProgress(double progress);
    [[nodiscard]] Ref<ITransition> getCurrentTransition() const { return _currentlyPlayingTransition; }

    void sleep() override;
    void wakeup() override;
    /// The transitions themselves are not destroyed.
    void destroy() override;

protected:
    /// Takes an ended transition down, then passes the event on.
    virtual void onTransitionEvent(TransitionEvent& event);
    /// Takes the current transition down; its end goes unheard.
    void removeCurrentTransition();
    /// Shows the current transition's display object on top.
    void show(const Ref<platform::DisplayObject>& display);
    void announceQueueEnd();

private:
    [[nodiscard]] Ref<ITransition> registered(std::string_view id) const;

    std::map<std::string, Ref<ITransition>, std::less<>> _transitions;
    Ref<ITransition> _currentlyPlayingTransition;
    Ref<platform::DisplayObject> _shown;
    bool _isSleeping = false;
    bool _isDestroyed = false;
};

using ITransitionManager = TransitionManager;

} // namespace zorbel::engine
