// Hands what SDL says of the mouse to the pointer.
#pragma once

#include "platform/display/Pointer.h"

#include <SDL_events.h>
#include <functional>
#include <optional>

namespace zorbel::platform {

/// Where the system has the mouse now, in the window's pixels; nothing while it lies outside the window.
using MouseLocator = std::function<std::optional<Point>()>;

/// Motions, the wheel and the buttons of the mouse; only the left button taps.
/// Once the mouse has left the window with a button held, SDL no longer knows where it is. It keeps it at the edge
/// where it was last seen, and a change of any button makes it take the mouse as back there: it reports a motion to
/// that edge, and the button's event from there. So from such a leave until every button is let go, the pointer is
/// told at each button where the locator has the mouse, and that a mouse outside has left: let go out there, the left
/// button clicks nothing, whatever the others have done. Without a locator SDL's word is taken.
class MouseInput {
public:
    explicit MouseInput(MouseLocator locate = {}) : _locate(std::move(locate)) {}

    void handle(const SDL_Event& event, Pointer& pointer);
    /// The mouse has left the window.
    void leave(Pointer& pointer);

private:
    void handleButton(const SDL_MouseButtonEvent& event, Pointer& pointer);

    MouseLocator _locate;
    /// The buttons held, as SDL has reported them.
    std::uint32_t _held = 0;
    bool _leftWhileHeld = false;
};

} // namespace zorbel::platform
