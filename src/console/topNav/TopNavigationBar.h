// The strip at the top of the console: live readouts, buttons, and a list of shortcuts.
#pragma once

#include "console/ViewEvent.h"
#include "console/commands/CommandBinding.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Clock.h"
#include "platform/widgets/Controls.h"

namespace zorbel::assets {
class AssetManagerProgressEvent;
}

namespace zorbel::console {

/// "MEM: 50.00 MB", for the memory that the process holds now.
[[nodiscard]] std::string memoryReadout();

/// Turns progress reports into a download speed.
class DownloadMeter {
public:
    /// Takes the bytes that the assets in flight have so far. Gives a new readout about three times a second.
    [[nodiscard]] std::optional<std::string> report(platform::Milliseconds time, double bytesInFlight);

private:
    std::optional<platform::Milliseconds> _lastReport;
    double _lastBytes = 0;
    platform::Milliseconds _period{};
    double _periodBytes = 0;
};

enum class NavigationAction { Sleep, Wakeup, Destroy, Gc, Toggle, Close };

class TopNavigationBarEvent : public ViewEvent<TopNavigationBarEvent, NavigationAction> {
public:
    static constexpr std::string_view TOP_NAVIGATION_BAR_EVENT = "topNavigationBarEvent";
    static constexpr NavigationAction SLEEP = NavigationAction::Sleep;
    static constexpr NavigationAction WAKEUP = NavigationAction::Wakeup;
    static constexpr NavigationAction DESTROY = NavigationAction::Destroy;
    static constexpr NavigationAction GC = NavigationAction::Gc;
    static constexpr NavigationAction TOGGLE = NavigationAction::Toggle;
    static constexpr NavigationAction CLOSE = NavigationAction::Close;

    explicit TopNavigationBarEvent(NavigationAction action) : ViewEvent(TOP_NAVIGATION_BAR_EVENT, action) {}
};

/// Dispatches `TopNavigationBarEvent`s, and a `ConsoleInputViewBindingEvent` for a chosen shortcut.
class TopNavigationBar : public platform::Sprite, public virtual foundation::ISleepWakeupDestroy {
public:
    /// What the min/max button offers to do.
    enum class Offer { Minimize, Maximize };
    static constexpr Offer MIN_STATE = Offer::Minimize;
    static constexpr Offer MAX_STATE = Offer::Maximize;

    TopNavigationBar();

    /// Runs by itself when the bar first comes onto the stage.
    void init();
    void adjust(double width);
    void drawMinMax(Offer offer = MIN_STATE);
    void addBindingShortcut(const CommandBinding& binding);

    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void onCreate() override;
    [[nodiscard]] platform::Button& button(NavigationAction action) const;
    void onButtonClick(platform::MouseEvent& event);
    void onShortcutChosen();
    void onFrame();
    void onProgress(assets::AssetManagerProgressEvent& event);

    /// In the order of the actions.
    std::vector<Ref<platform::Button>> _buttons;
    const Ref<platform::Label> _frameRate = create<platform::Label>();
    const Ref<platform::Label> _memory = create<platform::Label>();
    const Ref<platform::Label> _download;
    const Ref<platform::ComboBox> _shortcutBox;
    std::vector<CommandBinding> _shortcuts;
    WeakRef<EventDispatcher> _assetManager;
    DownloadMeter _meter;
    platform::Milliseconds _periodStart{};
    unsigned _frames = 0;
};

using ITopNavigationBar = TopNavigationBar;

} // namespace zorbel::console
