/*
 * Tweens any set of named numeric properties on one target. Registration turns each start and end
 * into plain numbers and stores them in a track with the property's accessors; the frame methods
 * then run over the tracks without reading the target's values again. Tracks change only while the
 * action is stopped, and are built afresh when the properties are parsed at the start.
 */
#include "actions/motion/TweenAction.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::actions {

using namespace platform;

namespace {

// A default TweenValue holds the empty text, so the number 0 is not empty and remains a valid
// start or end.
bool isEmpty(const TweenValue& value) {
    return value == TweenValue();
}

double evaluate(const TweenValue& value, double base) {
    if (const auto* const number = std::get_if<double>(&value)) {
        return *number;
    }
    // "+=100" splits into "+" and "100", so a base of 50 gives 150, and "*=2" gives 100. "0.5" has
    // no "=" and is taken as it is. "=5" gives 5, and any other text before the "=" gives 0.
    const auto parts = split(std::get<std::string>(value), "=");
    if (parts.size() == 1) {
        return toNumber(parts[0]);
    }
    const auto& operation = parts[0];
    const double operand = toNumber(parts[1]);
    if (operation == "*") {
        return base * operand;
    }
    if (operation == "+" || operation == "-") {
        return operation == "+" ? base + operand : base - operand;
    }
    return operation.empty() ? operand : 0;
}

} // namespace

// The duration is raised to at least 1 ms, so the easing is not handed a total of zero. This
// differs from a move, which replaces short durations with the default.
TweenAction::TweenAction(std::string_view id, Ref<DisplayObject> target, Milliseconds duration, int loops,
                         Easing easing, const std::vector<TweenProperty>& properties)
    : MotionAction("TweenAction", id, std::move(target), std::max(duration, Milliseconds(1)), loops) {
    setEasing(easing);
    // The parameter hides the method of the same name and has been moved from, hence the explicit
    // this.
    if (!this->target()) {
        logDebug("Action was not initialized !");
        return;
    }
    for (const auto& property : properties) {
        registerActiveProperty(property);
    }
}

// The checks come before the track is added, so a throw leaves the registered properties as they
// were. On an action that is not stopped, the call only logs.
void TweenAction::registerActiveProperty(const TweenProperty& property) {
    if (!mayChange()) {
        return;
    }
    const auto& name = property.name;
    const auto* const access = DisplayProperty::find(name);
    if (!access || !target()) {
        throw ArgumentError("Property " + name + " not found in " + (target() ? target()->name() : "null"));
    }
    if (isEmpty(property.end)) {
        throw ArgumentError("Please set the end value of property  [ " + name + " ].");
    }
    if (findTrack(name)) {
        throw ArgumentError("Property : " + name + " already registered to tween!");
    }
    // Start and end are both relative to this one reading, not to each other: with x at 50, a
    // start of "+=10" and an end of "+=100" run from 60 to 150.
    const double present = access->get(*target());
    _tracks.push_back({access, isEmpty(property.start) ? present : evaluate(property.start, present),
                       evaluate(property.end, present)});
}

bool TweenAction::unregisterProperty(std::string_view name) {
    if (!mayChange()) {
        return false;
    }
    // Registration refuses duplicates, so at most one track goes.
    const bool found = std::erase_if(_tracks, [&](const Track& track) { return track.property->name == name; }) > 0;
    if (!found) {
        logDebug(fmt::format("Property : {} not registered to tween!", name));
    }
    return found;
}

std::optional<TweenProperty> TweenAction::getRegisteredProperty(std::string_view name) const {
    if (const auto* const track = findTrack(name)) {
        // A relative text is not kept: an end registered as "+=100" at 50 comes back as 150.
        return TweenProperty{std::string(name), track->start, track->end};
    }
    logDebug(fmt::format("Propety : {} not registered to tween!", name));
    return std::nullopt;
}

void TweenAction::pause() {
    if (getState() != ActionStates::STARTED) {
        logDebug("Action is no longer started!");
    }
    MotionAction::pause();
}

void TweenAction::resume() {
    if (getState() != ActionStates::PAUSED) {
        logDebug("Action is no longer paused!");
    }
    MotionAction::resume();
}

void TweenAction::reset() {
    // Keeps this object alive through the calls below, should stopping drop the last other
    // reference.
    const auto pinned = refTo(this);
    stop();
    showStart();
    getRepeater().reset();
}

void TweenAction::skipTo(double time) {
    // Both bounds are exclusive, so a time of 0, the full duration or NaN is ignored, as is a call
    // while paused.
    if (getState() == ActionStates::STARTED && time > 0 && time < static_cast<double>(duration().count())) {
        seek(Milliseconds(toInt(time)));
    }
}

bool TweenAction::isHandling(const std::vector<std::string>& propertyNames) const {
    // all_of is true for an empty list, so that case is ruled out first.
    return !propertyNames.empty() &&
           std::ranges::all_of(propertyNames, [&](const std::string& name) { return findTrack(name) != nullptr; });
}

std::vector<std::string> TweenAction::activeProperties() const {
    std::vector<std::string> names;
    names.reserve(_tracks.size());
    for (const auto& track : _tracks) {
        names.emplace_back(track.property->name);
    }
    return names;
}

Ref<DisplayObject> TweenAction::findTarget(const ParseOnStartObject& object) const {
    return foundation::MovieClipHelpers::extract(object.baseMC, object.xml.attribute("target"));
}

void TweenAction::parseOnStart(const Xml& element) {
    // Without this, a second start would throw for names already registered. Relative values are
    // also worked out again from where the target is now.
    _tracks.clear();
    for (const auto& property : readProperties(element)) {
        registerActiveProperty(property);
    }
}

void TweenAction::refuseStart() const {
    logDebug(describeRefusal());
}

void TweenAction::release() {
    _tracks.clear();
    MotionAction::release();
}

void TweenAction::showStart() {
    for (const auto& track : _tracks) {
        track.property->set(*target(), track.start);
    }
}

void TweenAction::show(Milliseconds elapsed) {
    for (const auto& track : _tracks) {
        track.property->set(*target(), valueAt(elapsed, track.start, track.end - track.start));
    }
}

void TweenAction::showEnd() {
    for (const auto& track : _tracks) {
        track.property->set(*target(), track.end);
    }
}

bool TweenAction::mayChange() const {
    if (!isStopped()) {
        logDebug("You cannot modify values on a playing action!");
    }
    return isStopped();
}

const TweenAction::Track* TweenAction::findTrack(std::string_view name) const {
    const auto found = std::ranges::find_if(_tracks, [&](const Track& track) { return track.property->name == name; });
    // Points into _tracks, so it holds only until a track is added or removed.
    return found == _tracks.end() ? nullptr : &*found;
}

} // namespace zorbel::actions
