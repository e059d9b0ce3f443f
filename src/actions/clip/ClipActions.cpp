/*
 * Drives the playhead of a clip: one action plays it between two frames, the other puts it on a
 * frame and waits until its children are there. Labels are turned into numbers once a clip is
 * known, because the end test and the direction both compare numbers. A start arrives in
 * `beginCycle`, `update` then watches the playhead, and `loopOrComplete` or `finish` closes the
 * cycle or the run. For the playing action `beginCycle` runs once per start; later cycles rewind
 * through `_rewindPending`.
 */
#include "actions/clip/ClipActions.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace zorbel::actions {

using namespace platform;
namespace MovieClipHelpers = foundation::MovieClipHelpers;

namespace {

constexpr std::string_view CURRENT_FRAME = "currentFrame";

bool hasChild(const Ref<MovieClip>& clip, std::string_view path) {
    try {
        return MovieClipHelpers::extract(clip, path) != nullptr;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

// Empty text is tested by itself, so it stays nothing whatever number it would convert to. "12"
// becomes the number 12, while "intro" does not convert and is kept as a label.
FrameValue::FrameValue(std::string_view text) {
    if (const double value = toNumber(text); text.empty() || std::isnan(value)) {
        _label = text;
    } else {
        _number = toInt(value);
    }
}

void FrameValue::resolve(const Ref<MovieClip>& clip) {
    // A label that is not found is left in place, so a later call can still resolve it. The
    // assignment replaces the whole value, which also clears the label.
    if (const int frame = _label.empty() ? -1 : MovieClipHelpers::label2Frame(clip, _label); frame >= 0) {
        *this = frame;
    }
}

void FrameValue::show(MovieClip& clip, bool play) const {
    if (!_label.empty()) {
        play ? clip.gotoAndPlay(_label) : clip.gotoAndStop(_label);
        return;
    }
    // With no number the clip is sent to the frame it is on, so the play or stop still takes
    // effect.
    const int frame = _number.value_or(clip.currentFrame());
    play ? clip.gotoAndPlay(frame) : clip.gotoAndStop(frame);
}

ClipAction::ClipAction(std::string_view kind, std::string_view id, Ref<MovieClip> clip, int loops)
    : TargetedAction(kind, id, std::move(clip), loops) {}

Ref<MovieClip> ClipAction::target() const {
    return std::static_pointer_cast<MovieClip>(TargetedAction::target());
}

void ClipAction::setTarget(Ref<MovieClip> clip) {
    replaceTarget(std::move(clip));
}

bool ClipAction::isHandling(const std::vector<std::string>& propertyNames) const {
    return std::ranges::find(propertyNames, CURRENT_FRAME) != propertyNames.end();
}

std::vector<std::string> ClipAction::activeProperties() const {
    return {std::string(CURRENT_FRAME)};
}

MCPlayAction::MCPlayAction(std::string_view id, Ref<MovieClip> target, FrameValue endFrame, int loops,
                           FrameValue startFrame)
    : ClipAction("MCPlayAction", id, std::move(target), loops), _startFrame(std::move(startFrame)),
      _endFrame(std::move(endFrame)) {
    resolveFrames();
}

void MCPlayAction::setEndFrame(FrameValue frame) {
    // The event type has to go as well, because `update` ignores the end frame while one is set.
    _endFrame = std::move(frame);
    _endEvent.clear();
}

void MCPlayAction::reset() {
    // `stop` sends an event whose listeners may drop the last reference, and members are still
    // used after it.
    const auto pinned = refTo(this);
    stop();
    if (const auto clip = target(); clip && !_startFrame.empty()) {
        _startFrame.show(*clip);
    }
    getRepeater().reset();
}

void MCPlayAction::skipTo(double frame) {
    if (isStopped()) {
        throw IllegalOperationError("Can't skip a stopped action");
    }
    playFrom(toInt(frame));
}

void MCPlayAction::update(Milliseconds /*frameTime*/) {
    // The flag is taken only while the action is STARTED, so a rewind that falls due during a
    // pause waits for the resume. This comes before the end event test because runs that end on an
    // event loop too.
    if (getState() == ActionStates::STARTED && std::exchange(_rewindPending, false)) {
        playFrom(_startFrame);
    }
    if (getState() != ActionStates::STARTED || !_endEvent.empty()) {
        return;
    }
    const auto clip = target();
    if (clip->currentFrame() == _endFrame.number()) {
        endRun();
    } else if (_playingReverse) {
        // Going backwards is one step per update with the clip stopped. From frame 10 to 5, five
        // updates step down and the sixth finds frame 5 and ends the run.
        clip->gotoAndStop(clip->currentFrame() - 1);
    }
}

void MCPlayAction::parseOnStart(const Xml& element) {
    endBefore(element.attribute("endBeforeFrame"));
    resolveFrames();
}

void MCPlayAction::beginCycle() {
    const auto clip = target();
    // A run that was stopped between the end of a cycle and its rewind leaves this set.
    _rewindPending = false;
    if (_startFrame.empty()) {
        // The frame found here is kept, so later loops, resets and starts return to it.
        _startFrame = clip->currentFrame();
    }
    if (_endEvent.empty()) {
        noteDirection();
    } else {
        clip->addEventListener(_endEvent, this, &MCPlayAction::endRun);
    }
    playFrom(_startFrame);
}

void MCPlayAction::halt() {
    target()->removeEventListeners(this);
    target()->stop();
}

void MCPlayAction::onPause() {
    target()->stop();
}

void MCPlayAction::onResume() {
    // In reverse the clip must stay stopped, since `update` moves it and playing would pull it
    // forward.
    if (!_playingReverse) {
        target()->play();
    }
}

void MCPlayAction::endBefore(std::string_view label) {
    // A label on frame 8 makes 7 the end. One on frame 1 has no frame before it and changes
    // nothing.
    if (const int frame = label.empty() ? -1 : MovieClipHelpers::label2Frame(target(), label); frame > 1) {
        setEndFrame(frame - 1);
    }
}

void MCPlayAction::resolveFrames() {
    if (const auto clip = target()) {
        _startFrame.resolve(clip);
        _endFrame.resolve(clip);
        if (_endFrame.empty()) {
            _endFrame = clip->totalFrames();
        }
    }
    noteDirection();
}

void MCPlayAction::noteDirection() {
    const auto end = _endFrame.number();
    // An empty optional compares less than any number, so a missing end must be ruled out first. A
    // missing start gives false here, which means forwards. Start 10 with end 5 is reverse.
    _playingReverse = _playingReverse || (end && end < _startFrame.number());
}

void MCPlayAction::playFrom(const FrameValue& frame) {
    frame.show(*target(), !_playingReverse && getState() == ActionStates::STARTED);
}

void MCPlayAction::endRun() {
    if (isStopped()) {
        return;
    }
    target()->stop();
    // True means that this run is still current and has another cycle to do. After a completion,
    // or when a listener stopped or restarted the action, no rewind may be left over for the newer
    // run.
    if (loopOrComplete()) {
        _rewindPending = true;
    }
}

MCStopAction::MCStopAction(std::string_view id, Ref<MovieClip> target, FrameValue stopFrame,
                           std::vector<std::string> childrenNames)
    : ClipAction("MCStopAction", id, std::move(target), 1), _stopFrame(std::move(stopFrame)),
      _childrenNames(std::move(childrenNames)) {}

void MCStopAction::skipTo(double /*frame*/) {
    throw Error("Method not implemented");
}

void MCStopAction::update(Milliseconds /*frameTime*/) {
    completeIfThere();
}

void MCStopAction::beginCycle() {
    _stopFrame.show(*target());
    completeIfThere();
}

void MCStopAction::completeIfThere() {
    if (getState() != ActionStates::STARTED) {
        return;
    }
    const auto clip = target();
    // The label is resolved in a copy, so the clip is asked again at each check. With no frame
    // given just the children count; with a label that the clip lacks, the action keeps waiting.
    auto frame = _stopFrame;
    frame.resolve(clip);
    if ((frame.empty() || clip->currentFrame() == frame.number()) &&
        std::ranges::all_of(_childrenNames, [&](const std::string& path) { return hasChild(clip, path); })) {
        finish(ActionEvent::COMPLETE);
    }
}

} // namespace zorbel::actions
