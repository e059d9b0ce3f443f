// What an action tells its listeners.
#pragma once

#include "platform/core/Event.h"

namespace zorbel::actions {

class AbstractAction;

/// Every action extends `AbstractAction`, so the base class is the contract.
using IAction = AbstractAction;

/// Groups and starters pass on the events of their inner actions, and a player those of all its actions: compare
/// `action()` with the one you wait for.
class ActionEvent : public platform::EventOf<ActionEvent> {
public:
    /// The last cycle ended by itself.
    static constexpr std::string_view COMPLETE = "complete";
    /// A listener on the action itself may veto this one.
    static constexpr std::string_view STARTED = "started";
    /// Stopped before its end.
    static constexpr std::string_view STOPPED = "stopped";
    /// One cycle ended and the next begins.
    static constexpr std::string_view LOOP_ENDED = "loopEnded";

    ActionEvent(std::string_view type, Ref<IAction> action, Ref<platform::Object> source = nullptr)
        : EventOf(type, {.cancelable = true}), _action(std::move(action)), _source(std::move(source)) {}

    /// The action that the event is about.
    [[nodiscard]] const Ref<IAction>& action() const { return _action; }
    /// The group, starter or player that passed the event on; null on an action's own event.
    [[nodiscard]] const Ref<platform::Object>& source() const { return _source; }

private:
    Ref<IAction> _action;
    Ref<platform::Object> _source;
};

} // namespace zorbel::actions
