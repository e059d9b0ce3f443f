/*
 * Moves a display object along a chain of quadratic segments and can turn it to face its way.
 * buildCurve makes the segments from the control points, led by the target's position unless that
 * is ignored, and runs again after each change of points or options, which needs a stopped action.
 * prepare makes up for a target that came late and refuses to run without a curve. While running,
 * the eased progress picks a point in pointAt, and place puts the target there.
 */
#include "actions/motion/BezierMoveAction.h"

#include "platform/core/Errors.h"
#include "platform/core/Numbers.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorbel::actions {

using namespace platform;

namespace {

constexpr std::string_view NOT_WHILE_RUNNING = "You cannot change an action member if the action isn't stopped first!";
constexpr double RAD2DEG = 180 / std::numbers::pi;
/// The target faces the point that lies this much of the progress ahead.
constexpr double LOOK_AHEAD = 0.01;

/// Each control point mirrors the one before it, so the curve turns smoothly. Takes three points or more.
std::vector<QuadraticCurve> curveThrough(const std::vector<Point>& points) {
    // For (0,0), (10,10) and (20,0) the first control is (10,10) less a quarter of (20,0), which
    // is (5,10). The loop mirrors it about (10,10) to (15,10), so both segments share one tangent
    // where they meet.
    std::vector<QuadraticCurve> curve{{points[0], points[1] - (points[2] - points[0]) * 0.25, points[1]}};
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        curve.push_back({points[i], points[i] + (points[i] - curve.back().control), points[i + 1]});
    }
    return curve;
}

/// The segments meet halfway between the inner points. Takes three points or more.
std::vector<QuadraticCurve> curveShapedBy(const std::vector<Point>& points) {
    std::vector<QuadraticCurve> curve;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // For (0,0), (10,10), (20,10) and (30,0) the first segment ends halfway at (15,10). The
        // last one must end on the final point itself, or the curve would stop short of it.
        const bool isLast = i + 2 == points.size();
        curve.push_back({curve.empty() ? points[0] : curve.back().end, points[i],
                         isLast ? points.back() : (points[i] + points[i + 1]) * 0.5});
    }
    return curve;
}

} // namespace

BezierMoveAction::BezierMoveAction(std::string_view id, Ref<DisplayObject> target, std::vector<Point> points,
                                   const BezierOptions& options)
    : MotionAction("BezierMoveAction", id, std::move(target), visibleDuration(options.duration), options.loops),
      _points(std::move(points)), _options(options) {
    buildCurve();
}

std::vector<Point> BezierMoveAction::getControlPoints() const {
    auto points = _points;
    if (_origin) {
        points.insert(points.begin(), *_origin);
    }
    return points;
}

void BezierMoveAction::setControlPoints(std::vector<Point> points) {
    requireStopped(NOT_WHILE_RUNNING);
    _points = std::move(points);
    buildCurve();
}

void BezierMoveAction::setThroughPoints(bool through) {
    requireStopped(NOT_WHILE_RUNNING);
    _options.throughPoints = through;
    buildCurve();
}

void BezierMoveAction::setIgnoreMCStartPoint(bool ignore) {
    requireStopped(NOT_WHILE_RUNNING);
    _options.ignoreMCStartPoint = ignore;
    buildCurve();
}

void BezierMoveAction::reset() {
    const auto pinned = refTo(this);
    stop();
    if (target() && !_curve.empty()) {
        showStart();
    }
    getRepeater().reset();
}

void BezierMoveAction::debugDrawBezier(Graphics& graphics, std::uint32_t pointColor, std::uint32_t curveColor) const {
    if (_curve.empty()) {
        logWarning("Bezier action [" + getID() +
                   "] does not have its control points yet. Try calling the function after start.");
        return;
    }
    // A shaped curve gets a mark on each given point: its two ends here, its inner points as
    // controls in the loop. A curve through the points also shows its first control.
    std::vector<Point> marks{_options.throughPoints ? _curve.front().control : _curve.front().start, _curve.back().end};
    graphics.lineStyle(1, curveColor);
    for (const auto& segment : _curve) {
        graphics.moveTo(segment.start.x, segment.start.y);
        graphics.curveTo(segment.control.x, segment.control.y, segment.end.x, segment.end.y);
        marks.push_back(_options.throughPoints ? segment.start : segment.control);
    }
    graphics.lineStyle();
    for (const auto mark : marks) {
        graphics.beginFill(pointColor);
        graphics.drawCircle(mark.x, mark.y, 5);
        graphics.endFill();
    }
}

void BezierMoveAction::parseOnStart(const Xml& /*element*/) {
    buildCurve();
}

void BezierMoveAction::prepare() {
    MotionAction::prepare();
    // An existing curve is kept even if the target has moved since it was built, so the motion
    // still begins at the old origin.
    if (_curve.empty()) {
        buildCurve(); // the target may have been given since
    }
    if (_curve.empty()) {
        throw IllegalOperationError("A curve needs at least two points! ActionId: [" + getID() + "].");
    }
}

void BezierMoveAction::showStart() {
    target()->setPosition(_curve.front().start);
}

void BezierMoveAction::show(Milliseconds elapsed) {
    const double progress = valueAt(elapsed, 0, 1);
    place(pointAt(progress), progress);
}

void BezierMoveAction::showEnd() {
    // The end is taken from the curve and not from the easing, so rounding cannot leave the target
    // beside it.
    place(_curve.back().end, 1);
}

void BezierMoveAction::buildCurve() {
    if (!target()) {
        return;
    }
    // The origin is read afresh at each build and has to be set before getControlPoints, which
    // puts it in front. A single given point thus makes a straight line from the target.
    _origin = _options.ignoreMCStartPoint ? std::nullopt : std::optional(target()->position());
    const auto points = getControlPoints();
    if (points.size() > 2) {
        _curve = _options.throughPoints ? curveThrough(points) : curveShapedBy(points);
    } else if (points.size() == 2) {
        _curve = {QuadraticCurve::straight(points[0], points[1])};
    } else {
        _curve.clear();
    }
}

Point BezierMoveAction::pointAt(double progress) const {
    const int count = static_cast<int>(_curve.size());
    // The curve must not be empty, as the clamp would have no valid range. With four segments,
    // progress 1 gives 4, cut to index 3 with 1 left over as the position within it. An easing
    // that overshoots to 1.1 asks the last segment for 1.4, beyond its end.
    const int index = std::clamp(toInt(progress * count), 0, count - 1);
    return _curve.begin()[index].at(progress * count - index);
}

void BezierMoveAction::place(Point position, double progress) {
    target()->setPosition(position);
    if (_options.orientToPath) {
        // At progress 1 the look-ahead asks for 1.01, past the end of the last segment, so there
        // is still a direction to face. A direction of (0,1) gives 90 degrees.
        const auto direction = pointAt(progress + LOOK_AHEAD) - position;
        target()->setRotation(std::atan2(direction.y, direction.x) * RAD2DEG);
    }
}

} // namespace zorbel::actions
