// What the pointer, a mouse or a finger, does to a display object.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Geometry.h"

namespace zorbel::platform {

/// A tap is roll-over, down, up, click; a finger then rolls out. All but the two roll events bubble.
class MouseEvent : public EventOf<MouseEvent> {
public:
    static constexpr std::string_view CLICK = "click";
    /// The pointer never sends this: two quick taps are two clicks.
    static constexpr std::string_view DOUBLE_CLICK = "doubleClick";
    static constexpr std::string_view MOUSE_DOWN = "mouseDown";
    static constexpr std::string_view MOUSE_MOVE = "mouseMove";
    static constexpr std::string_view MOUSE_OUT = "mouseOut";
    static constexpr std::string_view MOUSE_OVER = "mouseOver";
    static constexpr std::string_view MOUSE_UP = "mouseUp";
    static constexpr std::string_view MOUSE_WHEEL = "mouseWheel";
    static constexpr std::string_view ROLL_OUT = "rollOut";
    static constexpr std::string_view ROLL_OVER = "rollOver";

    struct Details {
        Point stagePoint{};
        bool buttonDown = false;
        int tapSerial = 0;
        int delta = 0;
    };

    explicit MouseEvent(std::string_view type) : MouseEvent(type, Details()) {}
    MouseEvent(std::string_view type, const Details& details)
        : EventOf(type, {.bubbles = type != ROLL_OVER && type != ROLL_OUT, .cancelable = true}), _details(details) {}

    [[nodiscard]] Point stagePoint() const { return _details.stagePoint; }
    [[nodiscard]] double stageX() const { return _details.stagePoint.x; }
    [[nodiscard]] double stageY() const { return _details.stagePoint.y; }
    [[nodiscard]] bool buttonDown() const { return _details.buttonDown; }
    /// Counts the presses from 1: the down, the up and the click of one tap carry the same number.
    [[nodiscard]] int tapSerial() const { return _details.tapSerial; }
    /// The wheel's notches, positive away from the user.
    [[nodiscard]] int delta() const { return _details.delta; }

private:
    Details _details;
};

} // namespace zorbel::platform
