/*
 * Draws a window of console lines as styled text and keeps a scroll bar in step with it. Output
 * comes in through changeOutputText(); the user's scrolling and the number of lines that fit go
 * out as events, so the view holds no scroll state beyond the bar's own. init() has to run before
 * the view shows anything or reports scrolling.
 */
#include "console/output/view/ConsoleOutputView.h"

#include "console/output/model/ConsoleOutputModel.h"

#include <cmath>

namespace zorbel::console {

using namespace platform;

namespace {

constexpr double SCROLL_BAR_WIDTH = 20;
/// What the top bar and the command line take of the console's half of the height.
constexpr double RESERVED_HEIGHT = 40;
constexpr double TEXT_MARGIN = 5;

// The size is the console's for every part; a style without a font keeps the console's font too.
TextRun toRun(const TextPart& part) {
    const TextStyle& style = part.textFormat;
    TextFormat format = consoleFormat();
    format.color = style.color;
    format.bold = style.bold;
    format.italic = style.italic;
    if (!style.font.empty()) {
        format.font = style.font;
    }
    return {toRowText(part.string), format};
}

} // namespace

ConsoleOutputView::ConsoleOutputView()
    : _textArea(create<SelectableText>(consoleFormat(), 400, 100)),
      _scrollBar(create<ScrollBar>(SCROLL_BAR_WIDTH, 100)) {}

void ConsoleOutputView::init() {
    _textArea->setName("output");
    _scrollBar->setName("scrollBar");
    _scrollBar->setX(_textArea->width());
    addChild(_textArea);
    addChild(_scrollBar);
    wakeup();
}

// The inverse of adjust(). At a line height of 16, 10 lines need 2 * (160 + 40 + 5) = 410;
// adjust() turns that into a text height of 165, and 165 / 16 rounds down to 10.
double ConsoleOutputView::heightFor(int lines) const {
    return 2 * (textLineHeight() * lines + RESERVED_HEIGHT + TEXT_MARGIN);
}

void ConsoleOutputView::adjust(double width, double height) {
    if (!stage()) {
        return;
    }
    // Keeps the reported count from falling below the smallest that the model accepts.
    const double budget = std::max(height, heightFor(ConsoleOutputModel::DEFAULT_LINES_VIEWABLE));
    const double textHeight = budget / 2 - RESERVED_HEIGHT;
    _textArea->setSize(width - SCROLL_BAR_WIDTH, textHeight);
    _scrollBar->setX(width - SCROLL_BAR_WIDTH);
    _scrollBar->setHeight(textHeight);
    dispatchEvent(ConsoleOutputViewEvent(OutputAction::ChangeLinesOnScreen, std::floor(textHeight / textLineHeight())));
}

void ConsoleOutputView::changeOutputText(const OutputLines& output) {
    std::vector<TextRun> runs;
    for (const auto& line : output.lines) {
        for (const auto& part : line.parts) {
            runs.push_back(toRun(part));
        }
        runs.push_back({"\n", consoleFormat()});
    }
    _textArea->setRuns(std::move(runs));
    _scrollBar->setScrollPosition(output.position);
    // A size that is not set leaves the bar with its former one.
    if (output.pageSize) {
        _scrollBar->setPageSize(*output.pageSize);
    }
    if (output.lineScrollSize) {
        _scrollBar->setLineScrollSize(*output.lineScrollSize);
    }
}

void ConsoleOutputView::updateScrollPosition(double delta) {
    // At position 50 with a page size of 10, a delta of 3 asks for position 20.
    _scrollBar->scrollTo(_scrollBar->scrollPosition() - delta * _scrollBar->pageSize());
}

void ConsoleOutputView::onScroll() {
    dispatchEvent(ConsoleOutputViewEvent(OutputAction::Scroll, _scrollBar->scrollPosition()));
}

// Only the bar goes quiet: changeOutputText() still redraws a sleeping view.
void ConsoleOutputView::sleep() {
    _scrollBar->removeEventListeners(this);
}

void ConsoleOutputView::wakeup() {
    _scrollBar->addEventListener(ScrollBar::SCROLL, this, &ConsoleOutputView::onScroll);
}

void ConsoleOutputView::destroy() {
    sleep();
    removeAllEventListeners();
    removeChildren();
}

} // namespace zorbel::console
