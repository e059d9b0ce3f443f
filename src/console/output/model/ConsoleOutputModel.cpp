/*
 * Keeps the console lines in one store and, in a second list, the indices of those that pass the
 * filter. A written line goes from appendLines() to store(), which tests that line alone, while a
 * new filter goes through refilter(), which tests the whole store again. The scroll position
 * counts in the filtered list, and bottom() ties it to the number of lines on screen. The change
 * event carries no data: a listener calls getOutputLines() for the window.
 */
#include "console/output/model/ConsoleOutputModel.h"

#include "platform/core/Errors.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <span>

namespace zorbel::console {

using namespace platform;

ConsoleLevelObject::ConsoleLevelObject(int level) : _level(level) {
    static constexpr std::array TAGS{LEVEL_NO_FILTER, LEVEL_DEBUG, LEVEL_INFO, LEVEL_WARNING,
                                     LEVEL_ERROR,     LEVEL_FATAL, LEVEL_ALL};
    if (std::ranges::find(TAGS, level) == TAGS.end()) {
        throw ArgumentError("Invalid level!");
    }
}

std::string ConsoleLine::text() const {
    std::string text;
    for (const auto& part : parts) {
        text += part.string;
    }
    return text;
}

void ConsoleOutputModel::destroy() {
    // Listeners go first, because reset() dispatches a change.
    removeAllEventListeners();
    reset();
}

// The first piece of a part continues the open line, and each later piece closes that line first:
// the parts "a\nb" and "c" give the lines "a" and "bc". Without any text, one line with no parts
// is stored.
void ConsoleOutputModel::appendLines(ConsoleLevelObject tag, const TextParts& parts) {
    TextParts line;
    for (const auto& part : parts) {
        auto pieces = split(part.string, "\n");
        std::erase(pieces, "");
        for (auto& piece : pieces) {
            if (&piece != &pieces.front()) {
                store({tag, std::exchange(line, {})});
            }
            line.emplace_back(std::move(piece), part.textFormat);
        }
    }
    store({tag, std::move(line)});
}

void ConsoleOutputModel::store(ConsoleLine line) {
    if (passes(line)) {
        // Taken before the line goes in, the size is the index that the line is about to get.
        _filtered.push_back(_lines.size());
    }
    _lines.push_back(std::move(line));
    // A passing line has just raised bottom() by one, hence the - 1. With 7 lines on screen and 10
    // passing, a window at 2 finds bottom() at 3 after the next line, and moves there.
    if (_textLineIndex >= bottom() - 1) {
        _textLineIndex = std::max(0, bottom());
        dispatchEvent(ConsoleOutputModelEvent());
    }
}

bool ConsoleOutputModel::passes(const ConsoleLine& line) const {
    if (_customFilter.empty()) {
        return line.tag.passes(_filter);
    }
    return !line.parts.empty() && contains(toLowerCase(line.parts.front().string), _customFilter);
}

OutputLines ConsoleOutputModel::getOutputLines() const {
    OutputLines output;
    std::span<const std::size_t> window = _filtered;
    if (bottom() < 0) {
        output.pageSize = 100;
    } else {
        // From bottom() 0 upwards there is at least one index more than the screen holds, which
        // last() and subspan() rely on.
        window =
            _textLineIndex >= bottom() ? window.last(_linesOnScreen) : window.subspan(_textLineIndex, _linesOnScreen);
        output.position = 100;
    }
    if (bottom() > 0) {
        // With 18 passing lines and 7 on screen, bottom() is 10: index 5 gives position 50, and
        // one line is a step of 10.
        output.position = 100.0 * _textLineIndex / bottom();
        output.pageSize = output.lineScrollSize = 100.0 / bottom();
    }
    for (const std::size_t index : window) {
        output.lines.push_back(_lines[index]);
    }
    return output;
}

std::string ConsoleOutputModel::getEntireOutput() const {
    std::string output;
    for (const auto& line : _lines) {
        if (!line.parts.empty()) {
            output += line.text() + "\n";
        }
    }
    Device::getInstance().setClipboardText(output);
    return output;
}

void ConsoleOutputModel::reset() {
    _lines.clear();
    refilter();
}

void ConsoleOutputModel::scroll(double percent) {
    // The reverse of the position in getOutputLines(): with bottom() at 10, 47 percent gives 4.7
    // and so index 5.
    _textLineIndex = std::max(0, toInt(roundHalfUp(percent * std::max(0, bottom()) / 100)));
    dispatchEvent(ConsoleOutputModelEvent());
}

void ConsoleOutputModel::setLinesOnScreen(int count) {
    if (count < DEFAULT_LINES_VIEWABLE || count == _linesOnScreen) {
        return;
    }
    // A window that shrinks at the bottom must stay there, or the output would seem to have stopped.
    const bool follows = _textLineIndex >= bottom();
    _linesOnScreen = count;
    // With 20 passing lines, going from 10 on screen to 7 moves bottom() from 9 to 12, and a
    // window left at 9 would no longer follow.
    if (follows) {
        _textLineIndex = std::max(0, bottom());
    }
    dispatchEvent(ConsoleOutputModelEvent());
}

void ConsoleOutputModel::setFilter(int filter) {
    if (filter == LIST_FILTERS) {
        listFilters();
    } else if (filter != _filter) {
        _filter = filter;
        // Otherwise passes() would keep to the search text and ignore the new mask.
        _customFilter.clear();
        refilter();
    }
}

void ConsoleOutputModel::setCustomFilter(const std::optional<std::string>& text) {
    if (!text) {
        appendLines(ConsoleLevelObject(),
                    {_customFilter.empty() ? "No custom filter set"
                                           : "The current custom filter is : [" + _customFilter + "]"});
        return;
    }
    _customFilter = *text;
    if (!text->empty()) {
        _filter = ConsoleLevelObject::LEVEL_ALL;
    }
    refilter();
}

void ConsoleOutputModel::refilter() {
    _filtered.clear();
    for (std::size_t index = 0; index < _lines.size(); ++index) {
        if (passes(_lines[index])) {
            _filtered.push_back(index);
        }
    }
    // The old index counted in the old list and may lie past the end of the new one.
    _textLineIndex = 0;
    dispatchEvent(ConsoleOutputModelEvent());
}

void ConsoleOutputModel::listFilters() {
    using Level = ConsoleLevelObject;
    // Each name brings its own space, because ConsoleLine::text() joins the parts with nothing
    // between them.
    static constexpr std::pair<int, const char*> NAMES[] = {{Level::LEVEL_DEBUG, " DEBUG"},
                                                            {Level::LEVEL_ERROR, " ERROR"},
                                                            {Level::LEVEL_FATAL, " FATAL"},
                                                            {Level::LEVEL_INFO, " INFO"},
                                                            {Level::LEVEL_WARNING, " WARNING"}};
    TextParts parts{"Current active filters: "};
    if (_filter == Level::LEVEL_ALL || _filter == Level::LEVEL_NONE) {
        parts.emplace_back(_filter == Level::LEVEL_ALL ? " ALL" : " NONE");
    } else {
        for (const auto& [bit, name] : NAMES) {
            if ((_filter & bit) != 0) {
                parts.emplace_back(name);
            }
        }
    }
    appendLines(Level(), parts);
}

} // namespace zorbel::console
