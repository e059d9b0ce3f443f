/*
 * Lets a page be dragged sideways under a hit zone. A press starts a drag that runs once a frame,
 * and the release leads to a glide, a spring back to the nearer limit, or a tap notification.
 * These steps share the page's position and `_direction`, and `wayBack` tells them whether the
 * page is out of its range, from `rightLimit()` to 0. `init` comes before `start`, which also
 * decides whether the page is wide enough to be dragged or can just be tapped.
 */
#include "shell/managers/HorizontalSwipeManager.h"

#include "actions/EnterFrameBeacon.h"
#include "foundation/helpers/MathHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/device/Device.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace zorbel::shell {

using namespace platform;
using namespace foundation;
using actions::EnterFrameBeacon;
using Self = HorizontalSwipeManager;

namespace {

constexpr Milliseconds DEFAULT_GLIDE{1000};
constexpr Milliseconds TAP_TIME{200};
constexpr double TAP_INCHES = 0.1;

// Distances are pixels.
constexpr double LIMIT_TOLERANCE = 1;
/// A quick gesture shorter than this starts no glide.
constexpr double SLIP = 10;
/// A frame's movement up to this has no direction.
constexpr double JITTER = 5;
constexpr double SPRING_STEP = 50;
// Pixels per millisecond.
constexpr double MAX_VELOCITY = 2;

// The shares of the pointer's movement that the page follows beyond a limit.
constexpr double PULL_FURTHER_OUT = 0.1;
constexpr double PULL_BEYOND = 0.3;

// With a glide of 1000 ms, a velocity of 0.6 glides for 250 ms, exactly 1 for the full 1000 ms,
// and 1.5 for 500 ms.
double timeFactorOf(double velocity) {
    constexpr double SLOW = 0.25;
    constexpr double FAST = 0.5;
    if (velocity == 1) {
        return 1;
    }
    return velocity < 1 ? SLOW : FAST;
}

} // namespace

void HorizontalSwipeManager::init(Ref<DisplayObject> hitZone, Ref<DisplayObject> page, Options options) {
    // Checked before any member changes, so a refused call leaves the former set-up as it was.
    if (!hitZone || hitZone->width() == 0) {
        throw Error("The hitzone is NULL or invalid (it has no width)");
    }
    _hitZone = std::move(hitZone);
    _page = std::move(page);
    _options = std::move(options);
    if (_options.glideDuration == Milliseconds::zero()) {
        _options.glideDuration = DEFAULT_GLIDE;
    }
    if (_options.visibleWidth == 0) {
        _options.visibleWidth = _hitZone->width();
    }
    updatePercentage();
}

void HorizontalSwipeManager::start() {
    if (!_page) {
        return;
    }
    // Drops the listeners of an earlier `start`, so that a repeated call does not double them and
    // the release area can be chosen anew.
    sleep();
    _isListening = true;
    _canDrag = rightLimit() <= 0;
    _hitZone->addEventListener(MouseEvent::MOUSE_DOWN, this, &Self::onPress);
    // A drag may end anywhere; a mere tap must end on the hit zone.
    EventDispatcher& releaseArea = _canDrag ? Stage::getInstance() : *_hitZone;
    releaseArea.addEventListener(MouseEvent::MOUSE_UP, this, &Self::onRelease);
}

void HorizontalSwipeManager::sleep() {
    // A glide or spring back under way is left to finish, so a page let go beyond a limit still
    // returns. `destroy` removes those callbacks too.
    if (std::exchange(_isListening, false)) {
        _hitZone->removeEventListeners(this);
        Stage::getInstance().removeEventListeners(this);
        stopDragging();
    }
}

void HorizontalSwipeManager::destroy() {
    sleep();
    EnterFrameBeacon::getInstance().removeCallback(this, &Self::glide);
    EnterFrameBeacon::getInstance().removeCallback(this, &Self::springBack);
    _hitZone.reset();
    _page.reset();
    _options.scrollBar.reset();
}

void HorizontalSwipeManager::onPress(const MouseEvent& event) {
    if (!_isListening) {
        return;
    }
    _press = {event.stageX(), now()};
    if (_canDrag) {
        // The first frame of the drag then measures from the press and not from where an earlier
        // drag ended.
        _previousX = event.stageX();
        EnterFrameBeacon::getInstance().addCallback(this, &Self::drag);
    }
}

void HorizontalSwipeManager::onRelease(const MouseEvent& event) {
    if (!_press) {
        return;
    }
    // Copied because `stopDragging` clears `_press`.
    const Press press = *_press;
    stopDragging();
    const Milliseconds held = now() - press.time;
    const double travel = MathHelpers::getAbsoluteDifference(event.stageX(), press.x);
    const bool isQuick = held < TAP_TIME;
    if (_canDrag) {
        // Within the limits, 5 pixels in 100 ms is too slight to glide and may still be a tap,
        // while 5 pixels in 300 ms glides. A page beyond a limit springs back in either case.
        if (!_wasBeyond && !(isQuick && travel < SLIP)) {
            startGlide(std::abs(event.stageX() - press.x), held);
            return;
        }
        startSpringBack();
    }
    // Measured in inches so that a finger has the same leeway on any screen: 16 pixels at 160 dpi,
    // 32 at 320.
    if (isQuick && travel < TAP_INCHES * Device::getInstance().capabilities().screenDPI) {
        sendNotification(NOTIF_CLICK, Value::box(event.stagePoint()));
    }
}

void HorizontalSwipeManager::stopDragging() {
    _press.reset();
    EnterFrameBeacon::getInstance().removeCallback(this, &Self::drag);
}

void HorizontalSwipeManager::startGlide(double distance, Milliseconds time) {
    // 300 pixels in 200 ms give 1.5, and 900 in 300 ms are capped from 3 to 2. A release in the
    // same millisecond takes the maximum and avoids a division by zero.
    _velocity = time.count() > 0 ? std::min(distance / static_cast<double>(time.count()), MAX_VELOCITY) : MAX_VELOCITY;
    _timeFactor = timeFactorOf(_velocity);
    // The first tick sets the start time, so a delay before it does not shorten the glide.
    _glideStart.reset();
    EnterFrameBeacon::getInstance().addCallback(this, &Self::glide);
}

void HorizontalSwipeManager::startSpringBack() {
    EnterFrameBeacon::getInstance().addCallback(this, &Self::springBack);
}

void HorizontalSwipeManager::drag() {
    if (!_press) {
        return;
    }
    const double pointerX = Stage::getInstance().mouseX();
    const double moved = pointerX - std::exchange(_previousX, pointerX);
    const double x = _page->x();
    // Stays 0 when the page is within its limits and the pointer barely moved, so a release after
    // a pause glides nowhere.
    _direction = wayBack(x);
    _wasBeyond = _direction != 0;
    if (!_wasBeyond && std::abs(moved) > JITTER) {
        _direction = moved > 0 ? 1 : -1;
    }

    // For a page at x 50, beyond the left limit, a further 20 outwards moves it by 2, and 20
    // inwards by 6, since it would still be outside. A movement that ends within the limits is
    // followed in full.
    double share = 1;
    if (_wasBeyond && moved * _direction < 0) {
        share = PULL_FURTHER_OUT;
    } else if (wayBack(x + moved) != 0) {
        share = PULL_BEYOND;
    }
    _page->setX(x + moved * share);
    updatePercentage();
}

void HorizontalSwipeManager::glide(const actions::FrameTick& tick) {
    if (!_page) {
        return;
    }
    _glideStart = _glideStart.value_or(tick.frameTime());
    const double timeLeft = (_options.glideDuration * _timeFactor - (tick.frameTime() - *_glideStart)).count();
    if (timeLeft > 0) {
        // The step shrinks with the time left, which slows the page down until it stops.
        _page->setX(_page->x() + _direction * _velocity * PX_PER_MS_TO_PX_PER_FRAME * timeLeft);
    }
    const bool isBeyond = wayBack(_page->x()) != 0;
    if (isBeyond) {
        startSpringBack();
    }
    // Once the spring back takes over, the glide must end, or both would move the page in the same
    // frames.
    if (isBeyond || timeLeft <= 0) {
        EnterFrameBeacon::getInstance().removeCallback(this, &Self::glide);
    }
    updatePercentage();
}

// The way back is taken from where the page is, never from the last movement, which may well point outwards.
void HorizontalSwipeManager::springBack() {
    if (const int way = _page ? wayBack(_page->x()) : 0; way != 0) {
        _direction = way;
        const double x = _page->x() + way * SPRING_STEP;
        // From x 120 the page goes to 70 and 20. The next step would pass the limit, so the page
        // is set exactly on it and the callback ends.
        if (wayBack(x) == way) {
            _page->setX(x);
            return;
        }
        _page->setX(way < 0 ? 0 : rightLimit());
    }
    EnterFrameBeacon::getInstance().removeCallback(this, &Self::springBack);
}

double HorizontalSwipeManager::rightLimit() const {
    return _options.visibleWidth - _page->width();
}

int HorizontalSwipeManager::wayBack(double x) const {
    // For a view of 1000 and a page of 2500 the right limit is -1500: x 2 gives -1, x -1502 gives
    // 1, and x -1500.5 still counts as inside.
    if (x > LIMIT_TOLERANCE) {
        return -1;
    }
    return x < rightLimit() - LIMIT_TOLERANCE ? 1 : 0;
}

void HorizontalSwipeManager::updatePercentage() {
    const double overhang = _page->width() - _hitZone->width();
    // A page of 2500 at x -750 under a hit zone of 1000 at x 0 is halfway, 750 / 1500. Clamping
    // keeps the thumb on its track while the page is pulled beyond a limit.
    _percentage = overhang == 0 ? 0 : MathHelpers::clamp((_hitZone->x() - _page->x()) / overhang, 0, 1);
    if (_options.scrollBar) {
        const auto thumb = MovieClipHelpers::extract(_options.scrollBar, "slider_ctrl");
        const auto track = MovieClipHelpers::extract(_options.scrollBar, "slider_boundary");
        // The thumb's own width is taken off, so at 1 its right edge meets the track's end.
        thumb->setX(track->x() + (track->width() - thumb->width()) * _percentage);
    }
}

} // namespace zorbel::shell
