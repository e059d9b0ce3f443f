/*
 * Moves a target along x and y by easing each axis from its begin to its destination. Both ends
 * may depend on a position that is not known yet, so an axis is first aimed and then settled,
 * either at once or when the target is found at the start. The frame methods then only read the
 * settled numbers, and skip an axis that lacks one.
 */
#include "actions/motion/MoveAction.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"

#include <cmath>

namespace zorbel::actions {

using namespace platform;

namespace {

/// The 50 of "+=50" and the -20 of "-=20"; NaN for any other text.
double offsetOf(std::string_view text) {
    if (const auto minus = text.find("-="); minus != std::string_view::npos) {
        return -toNumber(text.substr(minus + 2));
    }
    const auto plus = text.find("+=");
    return plus == std::string_view::npos ? NOT_A_NUMBER : toNumber(text.substr(plus + 2));
}

} // namespace

void MoveAction::Axis::aim(double begin, const Destination& destination, double position) {
    _begin = begin;
    if (const auto* const number = std::get_if<double>(&destination)) {
        _destination = *number;
        // An offset still waiting from an earlier aim would otherwise replace this number in
        // settle().
        _pendingOffset.reset();
    } else if (const auto& text = std::get<std::string>(destination); !text.empty()) {
        // "800" and "-20" are coordinates, while "-=20" is no number as a whole and is kept as an
        // offset. A text that is neither gives a NaN offset, which leaves the axis still.
        _destination = toNumber(text);
        _pendingOffset = std::isnan(_destination) ? std::optional(offsetOf(text)) : std::nullopt;
    }
    settle(position);
}

// The begin is settled first because the offset counts from it: a begin of 300 with "-=20" leads
// to 280. The offset is dropped once used, so settling again at a later start does not shift the
// destination. While the position is NaN, an unset begin and its offset go on waiting.
void MoveAction::Axis::settle(double position) {
    if (std::isnan(_begin)) {
        _begin = position;
    }
    if (_pendingOffset && !std::isnan(_begin)) {
        _destination = _begin + *_pendingOffset;
        _pendingOffset.reset();
    }
}

// A begin equal to the destination still counts as moving, since a difference of 0 is finite; NaN
// on either side does not.
bool MoveAction::Axis::moves() const {
    return std::isfinite(_destination - _begin);
}

MoveAction::MoveAction(std::string_view id, const Ref<DisplayObject>& target, const MoveCoordinates& coordinates,
                       Milliseconds duration, int loops)
    : MotionAction("MoveAction", id, refCast<DisplayObjectContainer>(target), visibleDuration(duration), loops) {
    parseCoordinates(coordinates);
}

void MoveAction::parseCoordinates(const MoveCoordinates& coordinates) {
    requireStopped("You cannot change coordinates when the action is RUNNING!");
    _x.aim(coordinates.beginX, coordinates.destinationX, target() ? target()->x() : NOT_A_NUMBER);
    _y.aim(coordinates.beginY, coordinates.destinationY, target() ? target()->y() : NOT_A_NUMBER);
}

void MoveAction::reset() {
    const auto pinned = refTo(this);
    stop();
    // The sum is NaN when either begin is, so one unsettled axis keeps both from being written.
    if (target() && !std::isnan(_x.begin() + _y.begin())) {
        target()->setX(_x.begin());
        target()->setY(_y.begin());
    }
}

std::vector<std::string> MoveAction::activeProperties() const {
    std::vector<std::string> names;
    if (_x.moves()) {
        names.emplace_back(X_AXIS);
    }
    if (_y.moves()) {
        names.emplace_back(Y_AXIS);
    }
    return names;
}

Ref<DisplayObject> MoveAction::findTarget(const ParseOnStartObject& object) const {
    try {
        return foundation::MovieClipHelpers::extract(object.baseMC, object.xml.attribute("target"));
    } catch (const Error&) {
        // A path that leads nowhere becomes a missing target here, where a tween lets the error
        // through.
        return nullptr;
    }
}

void MoveAction::parseOnStart(const Xml& /*element*/) {
    if (refCast<DisplayObjectContainer>(target())) {
        _x.settle(target()->x());
        _y.settle(target()->y());
    }
}

void MoveAction::showStart() {
    if (_x.moves()) {
        target()->setX(_x.begin());
    }
    if (_y.moves()) {
        target()->setY(_y.begin());
    }
}

void MoveAction::show(Milliseconds elapsed) {
    if (_x.moves()) {
        // The easing takes the change and not the destination: from 100 to 40 it is given -60.
        target()->setX(valueAt(elapsed, _x.begin(), _x.destination() - _x.begin()));
    }
    if (_y.moves()) {
        target()->setY(valueAt(elapsed, _y.begin(), _y.destination() - _y.begin()));
    }
}

void MoveAction::showEnd() {
    if (std::isfinite(_x.destination())) {
        target()->setX(_x.destination());
    }
    if (std::isfinite(_y.destination())) {
        target()->setY(_y.destination());
    }
}

} // namespace zorbel::actions
