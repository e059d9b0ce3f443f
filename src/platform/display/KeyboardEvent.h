// Keys, the device's own among them.
#pragma once

#include "platform/core/Event.h"

namespace zorbel::platform {

/// Key codes. That of a letter or a digit is its upper-case ASCII code.
namespace Keyboard {
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int ENTER = 13;
inline constexpr int SPACE = 32;
inline constexpr int PAGE_UP = 33;
inline constexpr int PAGE_DOWN = 34;
inline constexpr int LINE_END = 35;
inline constexpr int LINE_START = 36;
inline constexpr int LEFT = 37;
inline constexpr int UP = 38;
inline constexpr int RIGHT = 39;
inline constexpr int DOWN = 40;
inline constexpr int DELETE = 46;
/// The device's back key: Escape, on a desktop.
inline constexpr int BACK = 0x1000001;
/// The device's home key: closing the window, on a desktop.
inline constexpr int HOME = 0x1000002;
} // namespace Keyboard

/// Bubbles from the stage's focus, and then goes to the `Device`.
class KeyboardEvent : public EventOf<KeyboardEvent> {
public:
    static constexpr std::string_view KEY_DOWN = "keyDown";
    static constexpr std::string_view KEY_UP = "keyUp";

    struct Key {
        int keyCode = 0;
        /// The key's character; 0 when it has none.
        char32_t charCode = 0;
        bool ctrl = false;
        bool alt = false;
        bool shift = false;
    };

    KeyboardEvent(std::string_view type, const Key& key)
        : EventOf(type, {.bubbles = true, .cancelable = true}), _key(key) {}

    [[nodiscard]] int keyCode() const { return _key.keyCode; }
    [[nodiscard]] char32_t charCode() const { return _key.charCode; }
    [[nodiscard]] bool ctrlKey() const { return _key.ctrl; }
    [[nodiscard]] bool altKey() const { return _key.alt; }
    [[nodiscard]] bool shiftKey() const { return _key.shift; }

private:
    Key _key;
};

} // namespace zorbel::platform
