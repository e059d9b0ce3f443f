// A simpler tool than the console: a strip of readouts and buttons, over numbered log lines.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Clock.h"
#include "platform/widgets/TextWidgets.h"

namespace zorbel::console {

/// A request to whoever shows the panel.
class OutputPanelEvent : public platform::EventOf<OutputPanelEvent> {
public:
    static constexpr std::string_view SLEEP = "callSleep";
    static constexpr std::string_view WAKEUP = "callWakeup";
    static constexpr std::string_view DESTROY = "callDestroy";

    using EventOf::EventOf;
};

/// The keys 1 to 5 press its buttons, whether it shows or not.
class OutputPanel final : public platform::Sprite, public virtual foundation::IDestroy {
public:
    static constexpr double CONST_BORDER = 3;
    static constexpr double STAGE_HEIGHT_FACTOR = 4;
    static constexpr char KEY_TOGGLE = '6';

    /// A size of 0 follows the stage. Throws an `ArgumentError` when both are fixed and it is to resize.
    explicit OutputPanel(double width = 0, double height = 0, bool autoResize = true);

    /// Adds a numbered line. The text is shown as it stands: it is never read as markup.
    void appendText(std::string_view text, std::uint32_t color = 0);
    void requestSleepCommand();
    void requestWakeupCommand();
    void requestDestroyCommand();
    /// Empties the panel; its owner takes it off the display.
    void destroy() override;

private:
    void onCreate() override;
    Ref<platform::Button> addButton(Sprite& holder, std::string_view label, void (OutputPanel::*onClick)());
    void onAddedToStage();
    void layOut();
    void layOutMenu(double width);
    void onFrame();
    void onKeyUp(platform::KeyboardEvent& event);
    void collectGarbage();
    void toggleOutput();
    void clearText();

    const double _fixedWidth;
    const double _fixedHeight;
    const bool _autoResize;
    const Ref<Sprite> _menu = create<Sprite>();
    const Ref<Sprite> _output = create<Sprite>();
    const Ref<platform::Label> _frameRate;
    const Ref<platform::Label> _memory;
    const Ref<platform::Label> _hideHint;
    const Ref<platform::TextArea> _textArea;
    Ref<platform::Button> _sleepButton;
    Ref<platform::Button> _wakeupButton;
    Ref<platform::Button> _destroyButton;
    Ref<platform::Button> _gcButton;
    Ref<platform::Button> _logButton;
    Ref<platform::Button> _clearButton;
    std::uint32_t _lineCounter = 0;
    int _frameCounter = 0;
    platform::Milliseconds _previousFrameTime{};
};

} // namespace zorbel::console
