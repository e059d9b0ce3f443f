/*
 * Holds the display object that an action drives and makes sure there is one before a run begins.
 * `prepare` runs ahead of the state change in `start`, so its exception leaves the action stopped
 * and unannounced. The target comes from the constructor, from `replaceTarget`, or from a lookup
 * at the start.
 */
#include "actions/core/TargetedAction.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"

#include <fmt/core.h>

namespace zorbel::actions {

using namespace platform;

TargetedAction::TargetedAction(std::string_view kind, std::string_view id, Ref<DisplayObject> target, int loops)
    : AbstractAction(id, loops), _kind(kind), _target(std::move(target)) {}

std::vector<OverlappableTarget> TargetedAction::getActiveTargets() const {
    return {{_target.get(), activeProperties()}};
}

std::string TargetedAction::toString() const {
    return fmt::format("[{}[ID::{}][target::{}]]", _kind, getID(), _target ? _target->name() : "null");
}

void TargetedAction::replaceTarget(Ref<DisplayObject> target) {
    if (!target) {
        throw ArgumentError("You must provide a valid target!");
    }
    requireStopped("You cannot change a target if the action isn't stopped first!");
    _target = std::move(target);
}

Ref<DisplayObject> TargetedAction::findTarget(const ParseOnStartObject& object) const {
    try {
        return foundation::MovieClipHelpers::extract<MovieClip>(object.baseMC, object.xml.attribute("target"));
    } catch (const Error&) {
        return nullptr;
    }
}

void TargetedAction::refuseStart() const {
    throw IllegalOperationError(describeRefusal());
}

void TargetedAction::prepare() {
    if (_parseOnStartObject && (_parseOnStartObject->always || !_target)) {
        // With `always` set, a failed lookup overwrites the earlier target with null, and the
        // start is then refused below. `parseOnStart` follows the assignment because overrides
        // read the new target.
        _target = findTarget(*_parseOnStartObject);
        if (_target) {
            parseOnStart(_parseOnStartObject->xml);
        }
    }
    if (!_target) {
        throw IllegalOperationError(
            fmt::format("Can't start a {} that has no valid target! ActionId: [{}].", _kind, getID()));
    }
}

// `destroy` stops the action first, so `halt` can still reach the target before it is dropped
// here.
void TargetedAction::release() {
    _target.reset();
    _parseOnStartObject.reset();
}

} // namespace zorbel::actions
