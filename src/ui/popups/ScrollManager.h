// Moves tall content behind a window, and a scroll bar with it: by arrows, the bar, its track and the wheel.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/display/MovieClip.h"
#include "ui/interactive/AInteractive.h"

#include <array>

namespace zorbel::ui {

/// Call `init`, `setScrollConsts` and `start`, in that order.
class ScrollManager final : public virtual foundation::IRunnable {
public:
    static constexpr double STEP = 20;

    /// A plain clip, an interactive element, or none.
    struct Control {
        Control() = default;
        Control(Ref<platform::MovieClip> plain) : clip(std::move(plain)) {}
        Control(const Ref<AInteractive>& interactive)
            : clip(interactive ? interactive->getTarget() : nullptr), element(interactive) {}

        Ref<platform::InteractiveObject> clip;
        Ref<AInteractive> element;
    };

    struct Controls {
        Control arrowUp{};
        Control arrowDown{};
        /// The track.
        Control slider{};
        Control bar{};
    };

    /// The frame labels from which a plain clip plays when the pointer rolls over it and out of it.
    struct Looks {
        std::string over;
        std::string out;
    };

    struct Consts {
        double maskY = 0;
        double maskHeight = 0;
        /// Where the bar stands at either end.
        double barTop = 0;
        double barBottom = 0;
        std::optional<Looks> arrowLooks{};
        std::optional<Looks> barLooks{};
        std::optional<Looks> sliderLooks{};
    };

    ScrollManager(Ref<platform::MovieClip> scrollMC, Ref<platform::DisplayObject> target)
        : _scrollMC(std::move(scrollMC)), _scrollTarget(std::move(target)) {}

    /// Arrows come in pairs. With `mustHideArrows`, one that can go no further is hidden.
    void init(Controls controls, bool useWheel = true, bool mustHideArrows = false);
    /// The window's top and height must not be 0, nor the limits of a bar.
    void setScrollConsts(Consts consts);
    void start() override;
    void sleep() override;
    void wakeup() override;
    /// Puts the content back at its top.
    void destroy() override;

    /// 0 means `STEP`.
    void setScrollStep(double step = 0) { _step = step != 0 ? step : STEP; }
    [[nodiscard]] const Ref<platform::MovieClip>& getScrollMC() const { return _scrollMC; }
    void setScrollMC(Ref<platform::MovieClip> clip) { _scrollMC = std::move(clip); }
    [[nodiscard]] const Ref<platform::DisplayObject>& getScrollTarget() const { return _scrollTarget; }
    void setScrollTarget(Ref<platform::DisplayObject> target) { _scrollTarget = std::move(target); }

private:
    enum class Motion { None, Up, Down, Drag };

    [[nodiscard]] std::array<const Control*, 4> controls() const;
    void listenTo(const Control& control);
    void onClipEvent(platform::MouseEvent& event);
    void onElementEvent(AInteractiveEvent& event);
    void onControlEvent(const Control& control, std::string_view type);
    void showLook(const Control& control, std::string_view type) const;
    void onWheel(platform::MouseEvent& event);
    void onFrame();
    void setMotion(Motion motion);
    void stopMoving() { setMotion(Motion::None); }
    void jumpToPointer();
    void scrollBy(double distance);
    void moveBarTo(double y);
    void setPercent(double percent);

    Ref<platform::MovieClip> _scrollMC;
    Ref<platform::DisplayObject> _scrollTarget;
    Controls _controls;
    Consts _consts;
    bool _hasConsts = false;
    /// How far the content can move.
    double _range = 0;
    double _step = STEP;
    bool _useWheel = true;
    bool _mustHideArrows = false;
    WeakRef<platform::DisplayObjectContainer> _wheelArea;
    Motion _motion = Motion::None;
    /// Where the pointer holds the bar.
    double _yOffset = 0;
};

} // namespace zorbel::ui
