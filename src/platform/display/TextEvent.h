// What the stage tells the object that has the keyboard focus.
#pragma once

#include "platform/display/KeyboardEvent.h"

namespace zorbel::platform {

/// The types of two plain events, which do not bubble.
namespace FocusEvent {
inline constexpr std::string_view FOCUS_IN = "focusIn";
inline constexpr std::string_view FOCUS_OUT = "focusOut";
} // namespace FocusEvent

/// Text that is about to be typed or pasted. A veto refuses it.
class TextEvent : public EventOf<TextEvent> {
public:
    static constexpr std::string_view TEXT_INPUT = "textInput";

    explicit TextEvent(std::string_view text)
        : EventOf(TEXT_INPUT, {.bubbles = true, .cancelable = true}), _text(text) {}

    [[nodiscard]] const std::string& text() const { return _text; }

private:
    std::string _text;
};

/// An object that acts on keys and typed text while it has the focus. It does so after the listeners have heard of
/// them, even when those stopped the event, but not when they vetoed it.
class TextEditor {
public:
    virtual ~TextEditor() = default;

    virtual void applyKey(const KeyboardEvent& key) = 0;
    virtual void insertText(std::string_view text) = 0;
};

} // namespace zorbel::platform
