// Every line that the console has written, the filter over them, and the window that is in view.
#pragma once

#include "console/output/model/ConsoleLine.h"
#include "platform/core/EventDispatcher.h"

#include <limits>

namespace zorbel::console {

class ConsoleOutputModelEvent : public platform::EventOf<ConsoleOutputModelEvent> {
public:
    static constexpr std::string_view OUTPUT_MODEL_CHANGED = "outputChanged";

    ConsoleOutputModelEvent() : EventOf(OUTPUT_MODEL_CHANGED) {}
};

/// One filter acts at a time: a mask of levels, or a search text. Writing a line never scans the store.
class ConsoleOutputModel : public platform::EventDispatcher {
public:
    static constexpr std::string_view OUTPUT_CHANGED = ConsoleOutputModelEvent::OUTPUT_MODEL_CHANGED;
    /// The default, and the smallest, number of lines on screen.
    static constexpr int DEFAULT_LINES_VIEWABLE = 7;
    /// As a filter, asks for a line that lists the active ones.
    static constexpr int LIST_FILTERS = std::numeric_limits<int>::min();

    void init(int linesOnScreen = -1) { _linesOnScreen = std::max(linesOnScreen, DEFAULT_LINES_VIEWABLE); }
    void destroy();

    /// Stores a line, or several when the parts hold line breaks. The window follows only while it is at the bottom.
    void appendLines(ConsoleLevelObject tag, const TextParts& parts);
    [[nodiscard]] OutputLines getOutputLines() const;
    /// The text of all lines, filtered or not. It also goes to the clipboard.
    std::string getEntireOutput() const;
    /// Empties the store; the filters stay.
    void reset();

    void scroll(double percent);
    [[nodiscard]] int getLinesOnScreen() const { return _linesOnScreen; }
    /// A count that is too small is ignored.
    void setLinesOnScreen(int count);

    void setFilter(int filter);
    /// Shows the lines whose first part, in lower case, holds the text. An empty text ends the search; none reports it.
    void setCustomFilter(const std::optional<std::string>& text);

private:
    void store(ConsoleLine line);
    [[nodiscard]] bool passes(const ConsoleLine& line) const;
    void refilter();
    void listFilters();
    /// The scroll position of the bottom window; negative while all lines fit.
    [[nodiscard]] int bottom() const { return static_cast<int>(_filtered.size()) - _linesOnScreen - 1; }

    std::vector<ConsoleLine> _lines;
    std::vector<std::size_t> _filtered;
    int _textLineIndex = 0;
    int _linesOnScreen = DEFAULT_LINES_VIEWABLE;
    int _filter = ConsoleLevelObject::LEVEL_ALL;
    std::string _customFilter;
};

using IConsoleOutputModel = ConsoleOutputModel;

} // namespace zorbel::console
