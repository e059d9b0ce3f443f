// A key that runs a command.
#pragma once

#include <optional>
#include <string>

namespace zorbel::console {

/// It fires only when exactly these modifiers are held.
struct CommandBinding {
    /// The key's character.
    std::string shortcutKey;
    std::string description{};
    bool needAlt = false;
    bool needShift = false;
    bool needControl = false;
    /// The word and the arguments that the command is run with.
    std::optional<std::string> execCommandName{};
    std::optional<std::string> execCommandArgs{};
    /// Lists the binding in the top bar, under its label or else its description.
    bool addToShortcuts = false;
    std::optional<std::string> label{};

    /// The modifiers and the key, such as "Ctrl+Alt+c".
    [[nodiscard]] std::string keys(const std::string& separator) const {
        return (needControl ? "Ctrl" + separator : "") + (needShift ? "Shift" + separator : "") +
               (needAlt ? "Alt" + separator : "") + shortcutKey;
    }
};

} // namespace zorbel::console
