// What the screen shows between two levels.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/EventDispatcher.h"

namespace zorbel::platform {
class DisplayObject;
} // namespace zorbel::platform

namespace zorbel::engine {

/// A transition's start, which a listener may veto, or its end.
class TransitionEvent : public platform::EventOf<TransitionEvent> {
public:
    static constexpr std::string_view TRANSITION_EVENT = "transitionEvent";

    static constexpr std::string_view TRANSITION_STARTED = "transitionStarted";
    static constexpr std::string_view TRANSITION_ENDED = "transitionEnded";
    static constexpr std::string_view TRANSITION_RESET = "transitionReset";

    TransitionEvent(std::string_view action, std::string_view transitionID, bool forced = false,
                    std::string_view type = TRANSITION_EVENT)
        : EventOf(type, {.cancelable = true}), _action(action), _transitionID(transitionID), _forced(forced) {}

    [[nodiscard]] const std::string& getAction() const { return _action; }
    [[nodiscard]] const std::string& getTransitionID() const { return _transitionID; }
    [[nodiscard]] bool getIsForced() const { return _forced; }
    [[nodiscard]] bool isEnd() const { return _action == TRANSITION_ENDED; }

private:
    std::string _action;
    std::string _transitionID;
    bool _forced;
};

/// Made once at start-up, and played for every switch that names it. Dispatches `TransitionEvent`s.
class ITransition : public platform::EventDispatcher, public virtual foundation::IRunnable {
public:
    /// Takes the transition's clip, or null.
    virtual void init(const Ref<platform::DisplayObject>& display) = 0;
    virtual void stop() = 0;
    virtual void reset() = 0;
    [[nodiscard]] virtual const std::string& getID() const = 0;
    [[nodiscard]] virtual bool getIsInitialized() const = 0;
    [[nodiscard]] virtual bool getIsPlaying() const = 0;
    /// What its player shows while it plays; may be null.
    [[nodiscard]] virtual Ref<platform::DisplayObject> getTransitionDisplayObject() = 0;
    /// How much of the next level has loaded, from 0 to 1.
    virtual void setProgress(double progress) = 0;
};

} // namespace zorbel::engine
