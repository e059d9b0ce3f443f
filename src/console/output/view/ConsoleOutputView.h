// The lines in view, beside a scroll bar that stands for the whole output.
#pragma once

#include "console/ViewEvent.h"
#include "console/output/model/ConsoleLine.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/widgets/TextWidgets.h"

namespace zorbel::console {

[[nodiscard]] inline platform::TextFormat consoleFormat() {
    return {.font = "Courier New", .size = 13};
}

enum class OutputAction { Scroll, ChangeLinesOnScreen };

class ConsoleOutputViewEvent : public ViewEvent<ConsoleOutputViewEvent, OutputAction> {
public:
    static constexpr std::string_view CONSOLE_OUTPUT_VIEW_EVENT = "consoleOutputViewEvent";
    static constexpr OutputAction SCROLL_EVENT = OutputAction::Scroll;
    static constexpr OutputAction CHANGE_LINES_ON_SCREEN = OutputAction::ChangeLinesOnScreen;

    ConsoleOutputViewEvent(OutputAction action, double percent)
        : ViewEvent(CONSOLE_OUTPUT_VIEW_EVENT, action), _percent(percent) {}

    /// The bar's position, or the number of lines that fit.
    [[nodiscard]] double getPercent() const { return _percent; }

private:
    double _percent;
};

class ConsoleOutputView : public platform::Sprite, public virtual foundation::ISleepWakeupDestroy {
public:
    ConsoleOutputView();

    void init();
    /// Takes about half of the height, and at least what the smallest number of lines needs. Only on the stage.
    void adjust(double width, double height);
    /// The height to give `adjust` for exactly that many lines.
    [[nodiscard]] double heightFor(int lines) const;
    [[nodiscard]] double textLineHeight() const { return _textArea->lineHeight(); }

    void changeOutputText(const OutputLines& output);
    /// Moves by that many pages, towards the top when positive.
    void updateScrollPosition(double delta);

    /// A sleeping view reports no scrolling.
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void onScroll();

    const Ref<platform::SelectableText> _textArea;
    const Ref<platform::ScrollBar> _scrollBar;
};

using IConsoleOutputView = ConsoleOutputView;

} // namespace zorbel::console
