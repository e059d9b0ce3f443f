/*
 * Turns frame times into progress for actions that last a number of milliseconds, and finds
 * display properties by name. Subclasses supply showStart(), show() and showEnd(); beginCycle()
 * calls the first, and update() picks between the other two by the time since _startTime. Pausing
 * and seeking shift _startTime, so elapsed time is a difference from it and not a running sum.
 */
#include "actions/motion/MotionAction.h"

#include "actions/EnterFrameBeacon.h"
#include "actions/motion/DisplayProperty.h"
#include "platform/core/Errors.h"
#include "platform/display/DisplayObject.h"

#include <algorithm>

namespace zorbel::actions {

using namespace platform;

namespace {

// Pausing, resuming and seeking are given no frame time, yet must measure on the same clock as
// update().
Milliseconds lastFrameTime() {
    return EnterFrameBeacon::getInstance().frameTime();
}

// The accessors are template arguments and not captures, so the lambdas convert to the plain
// function pointers that DisplayProperty holds.
template <auto Get, auto Set>
constexpr DisplayProperty property(std::string_view name) {
    return {name, [](const DisplayObject& object) { return (object.*Get)(); },
            [](DisplayObject& object, double value) { (object.*Set)(value); }};
}

} // namespace

const DisplayProperty* DisplayProperty::find(std::string_view propertyName) {
    // Static, because callers keep the returned pointer: a tween's tracks hold it between frames.
    static constexpr std::array PROPERTIES{
        property<&DisplayObject::x, &DisplayObject::setX>("x"),
        property<&DisplayObject::y, &DisplayObject::setY>("y"),
        property<&DisplayObject::alpha, &DisplayObject::setAlpha>("alpha"),
        property<&DisplayObject::rotation, &DisplayObject::setRotation>("rotation"),
        property<&DisplayObject::scaleX, &DisplayObject::setScaleX>("scaleX"),
        property<&DisplayObject::scaleY, &DisplayObject::setScaleY>("scaleY"),
        property<&DisplayObject::width, &DisplayObject::setWidth>("width"),
        property<&DisplayObject::height, &DisplayObject::setHeight>("height"),
    };
    const auto* const found = std::ranges::find(PROPERTIES, propertyName, &DisplayProperty::name);
    return found == PROPERTIES.end() ? nullptr : found;
}

MotionAction::MotionAction(std::string_view kind, std::string_view id, Ref<DisplayObject> target, Milliseconds duration,
                           int loops)
    : TargetedAction(kind, id, std::move(target), loops), _duration(duration) {}

Milliseconds MotionAction::visibleDuration(Milliseconds duration) {
    return duration > Milliseconds(10) ? duration : DEFAULT_DURATION;
}

void MotionAction::update(Milliseconds frameTime) {
    if (getState() != ActionStates::STARTED) {
        return;
    }
    if (!_startTime) {
        _startTime = frameTime;
    }
    if (const auto elapsed = frameTime - *_startTime; !isOver(elapsed)) {
        show(elapsed);
        return;
    }
    // A frame can fall past the end, so the end values are written directly instead of easing a
    // time beyond the duration.
    showEnd();
    _startTime.reset(); // so the end stays for one frame, and the next cycle begins with the frame after
    std::ignore = loopOrComplete();
}

void MotionAction::skipTo(double /*time*/) {
    throw Error("Method not implemented");
}

double MotionAction::valueAt(Milliseconds elapsed, double begin, double change) const {
    return getEasing()(static_cast<double>(elapsed.count()), begin, change, static_cast<double>(_duration.count()));
}

void MotionAction::seek(Milliseconds elapsed) {
    // At frame time 5000, seeking 300 puts the start at 4700, so a frame at 5016 shows 316.
    _startTime = lastFrameTime() - elapsed;
    show(elapsed);
}

void MotionAction::beginCycle() {
    _startTime.reset();
    showStart();
}

void MotionAction::onPause() {
    _pausedAt = lastFrameTime();
}

void MotionAction::onResume() {
    // Started at 1000, paused at 1400 and resumed at 2000, the cycle now starts at 1600, and 400
    // ms have still elapsed. With no start time yet, the next frame sets it.
    if (_startTime) {
        *_startTime += lastFrameTime() - _pausedAt;
    }
}

} // namespace zorbel::actions
