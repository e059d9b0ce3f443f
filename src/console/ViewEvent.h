// How the console's views ask the console for something.
#pragma once

#include "platform/core/Event.h"

namespace zorbel::console {

/// An event that names one of a view's actions.
template <class Derived, class Action>
class ViewEvent : public platform::EventOf<Derived> {
public:
    [[nodiscard]] Action getAction() const { return _action; }

protected:
    ViewEvent(std::string_view type, Action action) : platform::EventOf<Derived>(type), _action(action) {}

private:
    Action _action;
};

} // namespace zorbel::console
