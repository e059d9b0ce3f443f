/*
 * Changes a target through repeated calls of update, which runs one cycle after another: advance
 * shows the present state, and once it reports the cycle over, update either rewinds or shows the
 * end and calls onComplete. Clips count calls, while the timed kinds measure the clock and hand
 * show a share of the way. The base constructor checks the target before a derived class reads it,
 * so cloning a destroyed animation throws.
 */
#include "actions/animation/Animation.h"

#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace zorbel::actions {

using namespace platform;

namespace {

AnimationOptions atLeastOnce(AnimationOptions options) {
    options.loops = std::max(options.loops, 1U);
    return options;
}

// In a clip of 20 frames, 25 gives 20, while 0, or a frame that resolves to no number, gives the
// fallback.
int frameOr(FrameValue frame, const Ref<MovieClip>& clip, int fallback) {
    frame.resolve(clip);
    return frame.number() >= 1 ? std::min(frame.number().value_or(1), clip->totalFrames()) : fallback;
}

} // namespace

Animation::Animation(Ref<DisplayObject> target, AnimationOptions options)
    : _target(std::move(target)), _options(std::move(options)) {
    if (!_target || !_options.transition) {
        throw ArgumentError("An animation needs a target and a transition!");
    }
}

bool Animation::update() {
    if (!_target) {
        return false;
    }
    // The handler may drop the last reference to this animation, so one is held until update
    // returns.
    const auto pinned = refTo(this);
    if (advance()) {
        return true;
    }
    if (_options.loops == 1) {
        showEnd();
        // Called through a copy, because destroy clears the stored function and the handler may
        // call destroy.
        if (const auto handler = _options.onComplete) {
            handler();
        }
        return false;
    }
    // With 3 loops, the first two ends leave 2 and then 1, and the third finishes; 0 is left alone
    // and repeats for ever.
    if (_options.loops > 1) {
        --_options.loops;
    }
    rewind();
    return true;
}

void Animation::destroy() {
    _target.reset();
    _options.onComplete = nullptr;
}

MovieClipAnimation::MovieClipAnimation(const Ref<MovieClip>& clip, FrameValue startFrame, FrameValue endFrame,
                                       AnimationOptions options)
    : Animation(clip, std::move(options)), _startFrame(frameOr(std::move(startFrame), clip, 1)),
      _endFrame(frameOr(std::move(endFrame), clip, clip->totalFrames())) {
    clip->gotoAndStop(_startFrame);
}

// The clone takes the cycles still left, not the original count, and its constructor puts the
// shared clip back at the start frame.
Ref<Animation> MovieClipAnimation::clone() const {
    return create<MovieClipAnimation>(clip(), _startFrame, _endFrame, options());
}

bool MovieClipAnimation::advance() {
    // From frame 5 to 2 there are 4 steps, and the linear transition shows 5, 4, 3 and 2; the
    // fifth call ends the cycle.
    const int steps = std::abs(_endFrame - _startFrame) + 1;
    if (_step >= steps) {
        return false;
    }
    // The linear transition multiplies before it divides, so it gives whole frames exactly and none is skipped.
    const double frame = options().transition(_step++, steps, _endFrame > _startFrame ? steps : -steps, _startFrame);
    clip()->gotoAndStop(toInt(frame));
    return true;
}

void MovieClipAnimation::rewind() {
    _step = 0;
    clip()->gotoAndStop(_startFrame);
}

void MovieClipAnimation::showEnd() {
    clip()->gotoAndStop(_endFrame);
}

Ref<MovieClip> MovieClipAnimation::clip() const {
    return std::static_pointer_cast<MovieClip>(target());
}

TimedAnimation::TimedAnimation(Ref<DisplayObject> target, Milliseconds duration, AnimationOptions options)
    : Animation(std::move(target), std::move(options)), _duration(duration), _startTime(now()) {}

void TimedAnimation::sleep() {
    // A second sleep keeps the first reading. Wakeup sets the start time back by it, so a cycle
    // halted at 300 ms resumes at 300 ms.
    _elapsedOnSleep = _elapsedOnSleep.value_or(now() - _startTime);
}

void TimedAnimation::wakeup() {
    if (const auto elapsed = std::exchange(_elapsedOnSleep, std::nullopt)) {
        _startTime = now() - *elapsed;
    }
}

bool TimedAnimation::advance() {
    const auto elapsed = _elapsedOnSleep.value_or(now() - _startTime);
    // A zero duration is over at once, so the transition never has to divide by it.
    if (elapsed < _duration) {
        show(options().transition(static_cast<double>(elapsed.count()), static_cast<double>(_duration.count()), 1, 0));
    }
    return elapsed < _duration;
}

void TimedAnimation::rewind() {
    _startTime = now();
    show(0);
}

MoveAnimation::MoveAnimation(const Ref<DisplayObject>& target, Point endPoint, Milliseconds duration,
                             AnimationOptions options)
    : TimedAnimation(target, duration, atLeastOnce(std::move(options))), _start(target->position()), _end(endPoint) {}

Ref<Animation> MoveAnimation::clone() const {
    return create<MoveAnimation>(target(), _end, duration(), options());
}

void MoveAnimation::show(double share) {
    target()->setPosition({std::lerp(_start.x, _end.x, share), std::lerp(_start.y, _end.y, share)});
}

PropertyAnimation::PropertyAnimation(const Ref<DisplayObject>& target, std::string_view property, double endValue,
                                     Milliseconds duration, AnimationOptions options)
    : TimedAnimation(target, duration, atLeastOnce(std::move(options))), _property(DisplayProperty::find(property)),
      _end(endValue) {
    if (!_property) {
        throw ArgumentError("The property supplied is not a valid property of the target supplied!");
    }
    _start = _property->get(*target);
}

Ref<Animation> PropertyAnimation::clone() const {
    return create<PropertyAnimation>(target(), _property->name, _end, duration(), options());
}

void PropertyAnimation::show(double share) {
    _property->set(*target(), std::lerp(_start, _end, share));
}

PathAnimation::PathAnimation(const Ref<DisplayObject>& target, Path path, Milliseconds duration,
                             AnimationOptions options)
    : TimedAnimation(target, duration, std::move(options)), _path(std::move(path)) {
    target->setPosition(_path.start());
}

Ref<Animation> PathAnimation::clone() const {
    return create<PathAnimation>(target(), _path, duration(), options());
}

void PathAnimation::show(double share) {
    // getPointAt limits the share, so a transition that overshoots rests at the path's end,
    // whereas a move or a property goes past its end value.
    target()->setPosition(_path.getPointAt(share));
}

} // namespace zorbel::actions
