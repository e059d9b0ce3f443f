// Scrolls a wide page sideways in a fixed window: a drag, a glide after it, and a spring back from beyond either end.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Clock.h"
#include "platform/mvc/Notifier.h"

#include <optional>

namespace zorbel::platform {
class DisplayObject;
class DisplayObjectContainer;
class MouseEvent;
} // namespace zorbel::platform

namespace zorbel::actions {
class FrameTick;
} // namespace zorbel::actions

namespace zorbel::shell {

/// The page rests between x = 0 and the x at which its right edge meets the window's. A page narrower than the window
/// never moves, but its taps are still reported.
class HorizontalSwipeManager final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// A tap. The body is a boxed `Point` of the stage.
    static constexpr std::string_view NOTIF_CLICK = "__swipeClick";
    static constexpr double PX_PER_MS_TO_PX_PER_FRAME = 0.03;

    struct Options {
        /// 0 means a second.
        platform::Milliseconds glideDuration{};
        /// A clip whose thumb "slider_ctrl" follows the page along the track "slider_boundary".
        Ref<platform::DisplayObjectContainer> scrollBar{};
        /// 0 means the width of the hit zone.
        double visibleWidth = 0;
    };

    void init(Ref<platform::DisplayObject> hitZone, Ref<platform::DisplayObject> page, Options options);
    void start() override;
    /// Drops a drag. A glide or a spring runs to its end.
    void sleep() override;
    void wakeup() override { start(); }
    void destroy() override;

    /// From 0 with the page's left edge at the hit zone's, to 1 with its right edge at the hit zone's.
    [[nodiscard]] double getPercentage() const { return _percentage; }

private:
    struct Press {
        double x = 0;
        platform::Milliseconds time{};
    };

    void onPress(const platform::MouseEvent& event);
    void onRelease(const platform::MouseEvent& event);
    void stopDragging();
    void startGlide(double distance, platform::Milliseconds time);
    void startSpringBack();

    void drag();
    void glide(const actions::FrameTick& tick);
    void springBack();

    [[nodiscard]] double rightLimit() const;
    /// The direction that leads back from that x of the page; 0 when it lies within the limits.
    [[nodiscard]] int wayBack(double x) const;
    void updatePercentage();

    Ref<platform::DisplayObject> _hitZone;
    Ref<platform::DisplayObject> _page;
    Options _options;
    bool _isListening = false;
    bool _canDrag = false;
    std::optional<Press> _press;
    double _previousX = 0;
    /// -1, 0 or 1. All three motions share it.
    int _direction = 0;
    /// Before the last step of the drag.
    bool _wasBeyond = false;
    /// Pixels a millisecond.
    double _velocity = 0;
    double _timeFactor = 1;
    std::optional<platform::Milliseconds> _glideStart;
    double _percentage = 0;
};

} // namespace zorbel::shell
