// The history of command lines, and the completion that waits to be shown.
#pragma once

#include "platform/core/EventDispatcher.h"

namespace zorbel::console {

class ConsoleInputModelEvent : public platform::EventOf<ConsoleInputModelEvent> {
public:
    static constexpr std::string_view AUTO_COMPLETE_REQUESTED = "autoCompleteRequested";
    static constexpr std::string_view HISTORY_LINE_REQUESTED = "historyLineRequested";

    using EventOf::EventOf;
};

class ConsoleInputModel : public platform::EventDispatcher {
public:
    enum class Direction { Up, Down };
    static constexpr Direction DIRECTION_UP = Direction::Up;
    static constexpr Direction DIRECTION_DOWN = Direction::Down;

    void init() { reset(); }
    void destroy() {
        removeAllEventListeners();
        reset();
    }

    void appendLine(std::string_view line) {
        _history.emplace_back(line);
        _historyIndex = _history.size();
    }

    /// Stops at the oldest line and at the newest.
    void requestHistory(Direction direction) {
        if (direction == DIRECTION_UP && _historyIndex > 0) {
            --_historyIndex;
        } else if (direction == DIRECTION_DOWN && _historyIndex + 1 < _history.size()) {
            ++_historyIndex;
        }
        dispatchEvent(ConsoleInputModelEvent(ConsoleInputModelEvent::HISTORY_LINE_REQUESTED));
    }

    /// Empty right after a line has been run.
    [[nodiscard]] std::string getHistory() const {
        return _historyIndex < _history.size() ? _history[_historyIndex] : "";
    }

    void requestAutoComplete(std::string_view text) {
        _autoComplete = text;
        dispatchEvent(ConsoleInputModelEvent(ConsoleInputModelEvent::AUTO_COMPLETE_REQUESTED));
    }

    [[nodiscard]] const std::string& getAutoComplete() const { return _autoComplete; }

    void reset() {
        _history.clear();
        _historyIndex = 0;
    }

private:
    std::vector<std::string> _history;
    std::size_t _historyIndex = 0;
    std::string _autoComplete;
};

using IConsoleInputModel = ConsoleInputModel;

} // namespace zorbel::console
