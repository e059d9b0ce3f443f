// Tells that another whole period has passed without input.
#pragma once

#include "platform/core/Event.h"

namespace zorbel::foundation {

class IdleEvent : public platform::EventOf<IdleEvent> {
public:
    static constexpr std::string_view IDLE = "idle";

    explicit IdleEvent(int count) : EventOf(IDLE), _count(count) {}

    /// The periods since the last input; 1 for the first.
    [[nodiscard]] int count() const { return _count; }

private:
    int _count;
};

} // namespace zorbel::foundation
