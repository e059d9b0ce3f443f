// The command line, and the source of key bindings.
#pragma once

#include "console/ViewEvent.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Runtime.h"
#include "platform/widgets/TextWidgets.h"

namespace zorbel::console {

enum class InputAction { Command, HistoryUp, HistoryDown, AutoComplete };

class ConsoleInputViewEvent : public ViewEvent<ConsoleInputViewEvent, InputAction> {
public:
    static constexpr std::string_view INPUT_VIEW_EVENT = "inputViewEvent";
    static constexpr InputAction COMMAND_REQUESTED = InputAction::Command;
    static constexpr InputAction HISTORY_UP_REQUESTED = InputAction::HistoryUp;
    static constexpr InputAction HISTORY_DOWN_REQUESTED = InputAction::HistoryDown;
    static constexpr InputAction AUTOCOMPLETE_REQUESTED = InputAction::AutoComplete;

    explicit ConsoleInputViewEvent(InputAction action, std::string command = {})
        : ViewEvent(INPUT_VIEW_EVENT, action), _command(std::move(command)) {}

    [[nodiscard]] const std::string& getCommand() const { return _command; }

private:
    std::string _command;
};

/// A key that may be bound to a command. Whoever acts on it vetoes the event, and the key then types nothing.
class ConsoleInputViewBindingEvent : public platform::EventOf<ConsoleInputViewBindingEvent> {
public:
    static constexpr std::string_view INPUT_VIEW_BINDING_EVENT = "inputViewBindingEvent";

    ConsoleInputViewBindingEvent(std::string shortcut, bool alt, bool ctrl, bool shift)
        : EventOf(INPUT_VIEW_BINDING_EVENT, {.cancelable = true}), _shortcut(std::move(shortcut)), _alt(alt),
          _ctrl(ctrl), _shift(shift) {}

    [[nodiscard]] const std::string& getShortcut() const { return _shortcut; }
    [[nodiscard]] bool getAlt() const { return _alt; }
    [[nodiscard]] bool getCtrl() const { return _ctrl; }
    [[nodiscard]] bool getShift() const { return _shift; }

private:
    std::string _shortcut;
    bool _alt;
    bool _ctrl;
    bool _shift;
};

/// Keys reach the bindings from anywhere on the stage, but from the command line only while that is empty.
class ConsoleInputView : public platform::Sprite, public virtual foundation::IDestroy {
public:
    ConsoleInputView();

    void init();
    void destroy() override;
    /// Switch Enter, Tab and the history keys on and off. The bindings go on working.
    void addListeners();
    void removeListeners();
    void setBindingsActive(bool active) { _bindingsActive = active; }

    /// Only on the stage.
    void adjust(double width);
    /// The focus is taken in the next turn, and given up at once.
    void setFocus(bool enable = true);
    void setAutoComplete(std::string_view text);
    /// An empty text leaves the line as it is.
    void setHistory(std::string_view text);

private:
    void onInputAdded();
    void takeFocus();
    void onFocusChange(platform::Event& event);
    void onTextInput(platform::TextEvent& event);
    void onKeyDown(platform::KeyboardEvent& event);
    void onStageKeyDown(platform::KeyboardEvent& event);

    const Ref<platform::TextInput> _input;
    platform::Timeout _focusTimeout;
    bool _bindingsActive = true;
    bool _inputEnabled = false;
};

using IConsoleInputView = ConsoleInputView;

} // namespace zorbel::console
