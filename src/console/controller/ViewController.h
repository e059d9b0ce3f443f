// Holds the console's three views in one panel, lays them out, and opens, minimises and closes it.
#pragma once

#include "console/controller/ViewState.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Clock.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"

namespace zorbel::console {

class ConsoleInputView;
class ConsoleOutputView;
class TopNavigationBar;

/// The panel is placed once the parent is on the stage; until then every operation does nothing.
/// Three quick clicks at the top of the parent open a closed panel.
class ViewController : public virtual foundation::IDestroy {
public:
    enum class Change { Toggle, Close, Open };
    static constexpr Change CLOSE_VIEW = Change::Close;
    static constexpr Change OPEN_VIEW = Change::Open;
    /// The views follow the width only above this.
    static constexpr double MIN_WIDTH = 640;

    /// It places and removes the views, but does not destroy them.
    ViewController(const Ref<platform::DisplayObjectContainer>& parent, Ref<ConsoleOutputView> outputView,
                   Ref<ConsoleInputView> inputView, Ref<TopNavigationBar> topNav, ViewState startState,
                   bool alwaysOnTop = false);

    /// A panel that was closed while minimised comes back as its strip, although its state reads maximised.
    void toggleCloseOpen(Change change = Change::Toggle);
    void toggleMinMax();
    void toggleClickthrough();
    void setAlpha(double alpha);
    /// Says whether the stage has room for them. With no count, the lines follow the stage's height again.
    bool setLinesOnScreen(std::optional<int> lines);

    [[nodiscard]] ViewState getState() const { return _state; }
    [[nodiscard]] bool getUserSet() const { return _userHeight.has_value(); }

    void destroy() override;

private:
    void onCreate() override;
    void onParentAddedToStage();
    void onParentClick(platform::MouseEvent& event);
    void onMouseWheel(platform::MouseEvent& event);
    void onStageResize();
    void keepOnTop();

    void addContainer();
    void removeContainer();
    void adjust();
    void show();
    void hide();
    void open();
    void close();

    WeakRef<platform::DisplayObjectContainer> _parent;
    const Ref<ConsoleOutputView> _outputView;
    const Ref<ConsoleInputView> _inputView;
    const Ref<TopNavigationBar> _topNav;
    Ref<platform::Sprite> _container;
    const ViewState _startState;
    const bool _alwaysOnTop;
    ViewState _state = ViewState::Hidden;
    bool _minimized = true;
    bool _closed = false;
    bool _clickthroughEnabled = false;
    double _width = 0;
    double _height = 0;
    std::optional<double> _userHeight;
    int _consecutiveClicks = 0;
    platform::Milliseconds _lastClickFired{};
};

} // namespace zorbel::console
