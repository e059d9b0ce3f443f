/*
 * Passes SDL's mouse events to the pointer and keeps a mask of the held buttons. The owner must
 * call leave itself, as handle does not react to the mouse going out. After a leave with a button
 * held, button events take their place from the locator.
 */
#include "platform/sdl/MouseInput.h"

namespace zorbel::platform {
namespace {

Point pointAt(double x, double y) {
    return {x, y};
}

/// SDL numbers the buttons from 1; one beyond the mask's bits is not kept track of.
std::uint32_t bitOf(Uint8 button) {
    return button >= 1 && button <= 32 ? std::uint32_t{1} << (button - 1U) : 0;
}

} // namespace

void MouseInput::handle(const SDL_Event& event, Pointer& pointer) {
    if (event.type == SDL_MOUSEMOTION) {
        pointer.move(pointAt(event.motion.x, event.motion.y));
    } else if (event.type == SDL_MOUSEWHEEL && event.wheel.y != 0) {
        pointer.turnWheel(event.wheel.y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        handleButton(event.button, pointer);
    }
}

void MouseInput::leave(Pointer& pointer) {
    _leftWhileHeld = _leftWhileHeld || _held != 0;
    pointer.leave();
}

void MouseInput::handleButton(const SDL_MouseButtonEvent& event, Pointer& pointer) {
    const bool presses = event.type == SDL_MOUSEBUTTONDOWN;
    const auto button = bitOf(event.button);
    _held = presses ? _held | button : _held & ~button;
    std::optional<Point> at = pointAt(event.x, event.y);
    if (_leftWhileHeld && _locate) {
        at = _locate();
        if (!at) {
            pointer.leave();
        } else if (at->x != pointer.position().x || at->y != pointer.position().y) {
            pointer.move(*at);
        }
    }
    // Cleared only after the lookup, so the release of the last button is still placed by the
    // locator.
    _leftWhileHeld = _leftWhileHeld && _held != 0;
    if (event.button != SDL_BUTTON_LEFT) {
        return;
    }
    if (!presses) {
        // A release is passed on even from outside, after the pointer has been told to leave.
        pointer.release(at.value_or(pointAt(event.x, event.y)));
    } else if (at) { // one pressed outside the window begins no tap
        pointer.press(*at);
    }
}

} // namespace zorbel::platform
